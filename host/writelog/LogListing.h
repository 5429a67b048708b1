#pragma once
// "zr3-host log": the write log, one readable line per entry.
#include "host/base/Expected.h"
#include "host/writelog/WriteLogEntry.h"

#include <ostream>
#include <string>

// "2025-03-01 10:15:02.123Z  room-101  profile apply lobby.json  NV 55  14 -> 28  ok".
std::string ReadableLine(const WriteLogEntry& entry);

struct LogFilter {
    std::string node;      // empty: every node; else the node of that name, case aside as in the store
    std::string sinceTime; // the earliest time, in the log's form; empty: from the start
};

// Prints the entries of the log at path that pass the filter (an intent only when no write line
// follows it), and on err a warning naming the lines that were not whole entries; fails with a
// message when the log cannot be read.
Expected<void> ListWriteLog(const std::string& path, const LogFilter& filter, std::ostream& out, std::ostream& err);
