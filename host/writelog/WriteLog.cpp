#include "host/writelog/WriteLog.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Writes all of text with one write() where the system allows it; a short write (a full disk)
// continues, and then the line may be cut.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Whether the file is empty or ends in a line feed. A line cut short (a full disk, a crash
// mid-line) leaves it without one.
bool EndsALine(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size == 0)
        return true;
    char last = 0;
    return ::pread(fd, &last, 1, status.st_size - 1) != 1 || last == '\n';
}

// The first whole entry in a line that begins with a cut-short one: every line the log
// writes begins with {"time":, which no string inside a line can hold unescaped.
std::optional<WriteLogEntry> EntryAfterFragment(const std::string& line)
{
    static const std::string start = "{\"time\":";
    for (std::size_t at = line.find(start, 1); at != std::string::npos; at = line.find(start, at + 1))
        if (auto entry = EntryOfJsonLine(line.substr(at)))
            return entry;
    return std::nullopt;
}

std::string LineNumbers(const std::vector<int>& lines)
{
    constexpr std::size_t Shown = 5;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < Shown; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    if (lines.size() > Shown)
        text += " and " + std::to_string(lines.size() - Shown) + " more";
    return text;
}
} // namespace

WriteLog::WriteLog(std::string path) : m_path(std::move(path)) {}

WriteLog::~WriteLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string WriteLog::PathFor(const std::string& commandLinePath)
{
    if (!commandLinePath.empty())
        return commandLinePath;
    const std::string state = Variable("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        return state + "/zr3-host/writes.jsonl";
    const std::string home = Variable("HOME");
    if (home.empty())
        return "";
    return home + "/.local/state/zr3-host/writes.jsonl";
}

Expected<void> WriteLog::Open()
{
    std::lock_guard lock(m_mutex);
    return OpenLocked();
}

std::string NoWriteLogPlaceText()
{
    return "no place for the write log: give --log FILE, or set XDG_STATE_HOME or HOME";
}

std::string UnloggedWriteText(const std::string& problem)
{
    return problem +
        ". Nothing was sent, as a write goes out only once the write log holds it; when the log can be written (free "
        "some space, or name another with --log FILE), run it again.";
}

Expected<void> WriteLog::OpenLocked()
{
    if (m_fd >= 0)
        return {};
    if (m_path.empty())
        return Unexpected{NoWriteLogPlaceText()};
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    m_fd = ::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return Unexpected{"cannot open the write log '" + m_path + "': " + std::strerror(errno)};
    return {};
}

bool WriteLog::Append(WriteLogEntry entry)
{
    if (entry.time.empty())
        entry.time = LogTimeNow();
    const bool intent = entry.event == WriteLogEntry::IntentEvent;
    std::string line = JsonLineOf(entry);
    {
        std::lock_guard lock(m_mutex);
        if (const auto opened = OpenLocked(); !opened) {
            if (m_problem.empty())
                m_problem = opened.Error();
            return false;
        }
        if (!EndsALine(m_fd)) {
            std::string fresh(1, '\n');
            fresh.append(line);
            line.swap(fresh);
        }
        if (!WriteAll(m_fd, line)) {
            if (m_problem.empty())
                m_problem = "cannot write to the write log '" + m_path + "': " + std::strerror(errno);
            return false;
        }
    }
    return !intent || Sync();
}

// Outside the lock, so that the jobs' intents share the disk's flushes. Only the data and what
// finds it are synced (fdatasync). A log that is no file (a terminal, a pipe) cannot be synced
// and needs not be.
bool WriteLog::Sync()
{
    int synced = 0;
    do
        synced = ::fdatasync(m_fd);
    while (synced != 0 && errno == EINTR);
    const int error = errno;
    if (synced == 0 || error == EINVAL)
        return true;
    Keep("cannot write to the write log '" + m_path + "' (syncing it to the disk failed): " + std::strerror(error));
    return false;
}

void WriteLog::Keep(std::string problem)
{
    std::lock_guard lock(m_mutex);
    if (m_problem.empty())
        m_problem = std::move(problem);
}

std::string WriteLog::Problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

std::string LogTimeNow() { return LogTimeOf(std::chrono::system_clock::now()); }

std::string LogTimeOf(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    const auto millis = sinceEpoch % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return std::string(text) + "." + std::to_string(1000 + millis).substr(1) + "Z";
}

Expected<WriteLogReading> ReadWriteLog(const std::string& path)
{
    WriteLogReading reading;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return reading;
    std::ifstream file(path);
    if (!file)
        return Unexpected{"cannot read the write log '" + path + "'"};
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty())
            continue;
        if (auto entry = EntryOfJsonLine(line)) {
            reading.entries.push_back(std::move(*entry));
            continue;
        }
        reading.damagedLines.push_back(number);
        if (auto entry = EntryAfterFragment(line))
            reading.entries.push_back(std::move(*entry));
    }
    return reading;
}

Expected<std::vector<WriteLogEntry>> ReadWriteLog(const std::string& path, int& skippedLines)
{
    auto reading = ReadWriteLog(path);
    skippedLines = reading ? static_cast<int>(reading->damagedLines.size()) : 0;
    if (!reading)
        return Unexpected{reading.Error()};
    return std::move(reading->entries);
}

std::string DamageWarning(const std::string& path, const std::vector<int>& damagedLines)
{
    if (damagedLines.empty())
        return {};
    const bool one = damagedLines.size() == 1;
    return "the write log '" + path + "' is damaged: line" + (one ? " " : "s ") + LineNumbers(damagedLines) +
        (one ? " is not a whole entry" : " are not whole entries") +
        " (cut short by a crash or a full disk?); an entry found after such a fragment was read";
}
