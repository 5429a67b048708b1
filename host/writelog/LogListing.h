#pragma once
// "zr3-host log": the write log, one readable line per entry.
#include "host/writelog/LogSelection.h"
#include "host/writelog/WriteLogEntry.h"
#include "platform/base/Expected.h"

#include <chrono>

#include <ostream>
#include <string>
#include <vector>

// "2025-03-01 10:15:02.123Z  room-101  profile apply lobby.json  NV 55  14 -> 28  ok".
std::string ReadableLine(const WriteLogEntry& entry);
// The line's parts: the time, the node, the command (with its profile) and what was written
// with the node's answer.
std::vector<std::string> ReadableParts(const WriteLogEntry& entry);

struct LogFilter {
    std::string node;      // empty: every node; else the node of that name, case aside as in the store
    std::string sinceTime; // the earliest time, in the log's form; empty: from the start
};

// Prints the entries of the log at path that pass the filter (an intent only when no write line
// follows it), and on err a warning naming the lines that were not whole entries; fails with a
// message when the log cannot be read.
// The filter of --node NODE and --since TIME (when not empty); fails with the message for a
// TIME that is not one.
Expected<LogFilter> LogFilterOf(const std::string& node, const std::string& since,
                                std::chrono::system_clock::time_point now);

// What is said when the log at path does not exist yet.
std::string NothingLoggedText(const std::string& path);

// The entries of the log at path that ListWriteLog prints, and its warning.
Expected<LogSelection> SelectWriteLog(const std::string& path, const LogFilter& filter);
Expected<void> ListWriteLog(const std::string& path, const LogFilter& filter, std::ostream& out, std::ostream& err);
