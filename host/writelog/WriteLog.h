#pragma once
// The write log: every NV write the host makes, appended as JSON Lines. Appends from several
// threads or processes stay whole lines: each line goes out with a single write() on a file
// opened for appending. A line left cut short (a full disk, a crash mid-line) does not cost
// the next entry: an append after it starts a new line, and the reader finds an entry glued
// to a fragment. An intent, the line that goes before a write is sent, is on the disk when
// Append returns (written and synced), so that no write leaves the host without its line.
#include "host/writelog/WriteLogEntry.h"
#include "platform/base/Expected.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class WriteLog {
public:
    // The log at path; the file is opened at the first append, or by Open.
    explicit WriteLog(std::string path);
    ~WriteLog();
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    // --log FILE when given, else $XDG_STATE_HOME/zr3-host/writes.jsonl, else
    // $HOME/.local/state/zr3-host/writes.jsonl ("" when there is no HOME either). An empty or
    // relative XDG_STATE_HOME counts as unset.
    static std::string PathFor(const std::string& commandLinePath);

    const std::string& Path() const { return m_path; }

    // Creates the file's folders and opens it for appending; fails with a message.
    Expected<void> Open();
    // Stamps the entry with the current time when it has none and appends it as one line,
    // syncing an intent to the disk. False when the log cannot be written (nor an intent
    // synced); the first such problem is kept.
    bool Append(WriteLogEntry entry);
    // The first problem met by Open or Append; empty when none.
    std::string Problem() const;

private:
    Expected<void> OpenLocked();
    bool Sync();
    void Keep(std::string problem);

    std::string m_path;
    mutable std::mutex m_mutex;
    int m_fd = -1;
    std::string m_problem;
};

// What is said when there is no place for the write log (no --log, XDG_STATE_HOME nor HOME).
std::string NoWriteLogPlaceText();

// What is said of a write that was not sent because its intent could not be logged: problem,
// why nothing was sent, and what to do.
std::string UnloggedWriteText(const std::string& problem);

// A time as the log writes it: "2025-03-01T10:15:02.123Z", UTC.
std::string LogTimeOf(std::chrono::system_clock::time_point time);
std::string LogTimeNow();

struct WriteLogReading {
    std::vector<WriteLogEntry> entries;
    std::vector<int> damagedLines; // numbers (from 1) of the lines that were not one whole entry
};

// The entries of the log file in order, with those found after a fragment on a damaged line.
// Fails with a message when the file exists but cannot be read; a missing file is an empty log.
Expected<WriteLogReading> ReadWriteLog(const std::string& path);
// The entries alone, counting the damaged lines in skippedLines.
Expected<std::vector<WriteLogEntry>> ReadWriteLog(const std::string& path, int& skippedLines);

// What to tell the user of damaged lines, naming the file and the first few lines; empty when
// there are none.
std::string DamageWarning(const std::string& path, const std::vector<int>& damagedLines);
