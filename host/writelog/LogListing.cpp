#include "host/writelog/LogListing.h"

#include "host/Hex.h"
#include "host/writelog/WriteLog.h"

namespace {
std::string ReadableTime(std::string time)
{
    if (time.size() > 10 && time[10] == 'T')
        time[10] = ' ';
    return time;
}

std::string NodeOf(const WriteLogEntry& entry)
{
    std::string node = entry.node.empty() ? "built-in node" : entry.node;
    if (!entry.neuronId.empty())
        node += " [" + entry.neuronId + "]";
    return node;
}

std::string CauseOf(const WriteLogEntry& entry)
{
    std::string cause = entry.command.empty() ? "?" : entry.command;
    if (!entry.profile.empty())
        cause += " " + entry.profile;
    return cause;
}

std::string WhatOf(const WriteLogEntry& entry)
{
    if (entry.event == WriteLogEntry::WriteEvent) {
        const std::string before = entry.before ? HexFromBytes(*entry.before) : "?";
        std::string answer = entry.rc == 0 ? "ok" : "failed (rc " + std::to_string(entry.rc) + ")";
        if (!entry.answer.empty())
            answer = entry.rc == 0 ? entry.answer : entry.answer + " (rc " + std::to_string(entry.rc) + ")";
        return "NV " + std::to_string(entry.nv) + "  " + before + " -> " + HexFromBytes(entry.sent) + "  " + answer;
    }
    std::string what = entry.result;
    std::string details = entry.problem;
    for (const std::string& field : entry.fields)
        details += (details.empty() ? "" : ", ") + field;
    if (!details.empty())
        what += ": " + details;
    return what;
}
} // namespace

std::string ReadableLine(const WriteLogEntry& entry)
{
    return ReadableTime(entry.time) + "  " + NodeOf(entry) + "  " + CauseOf(entry) + "  " + WhatOf(entry);
}

bool ListWriteLog(const std::string& path, const LogFilter& filter, std::ostream& out, std::ostream& err,
                  std::string& error)
{
    std::vector<WriteLogEntry> entries;
    int skipped = 0;
    if (!ReadWriteLog(path, entries, skipped, error))
        return false;
    for (const WriteLogEntry& entry : entries) {
        if (!filter.node.empty() && entry.node != filter.node)
            continue;
        if (!filter.sinceTime.empty() && entry.time < filter.sinceTime)
            continue;
        out << ReadableLine(entry) << "\n";
    }
    if (skipped > 0)
        err << "zr3-host: " << skipped << " line(s) of " << path << " are not write-log entries and were left out\n";
    return true;
}
