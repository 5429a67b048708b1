#include "host/writelog/LogListing.h"

#include "host/base/Hex.h"
#include "host/node/NodeName.h"
#include "host/writelog/SinceTime.h"
#include "host/writelog/WriteLog.h"
#include "interfaces/NodeCallResult.h"

#include <map>
#include <utility>
#include <vector>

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

std::string AnswerOf(const WriteLogEntry& entry)
{
    if (entry.event == WriteLogEntry::IntentEvent)
        return "sent, but no answer was logged (the host stopped before it): it may have been applied; read it back";
    const std::string word = WriteResultWord(entry.rc);
    if (entry.rc == NodeCallResult::NoAnswer || entry.rc == NodeCallResult::AddressLost)
        return word + " (it may have been applied; read it back)";
    return word;
}

std::string WhatOf(const WriteLogEntry& entry)
{
    if (entry.IsWriteOrIntent()) {
        const std::string before = entry.before ? HexFromBytes(*entry.before) : "?";
        return "NV " + std::to_string(entry.nv) + "  " + before + " -> " + HexFromBytes(entry.sent) + "  " +
            AnswerOf(entry);
    }
    std::string what = entry.result;
    std::string details = entry.problem;
    for (const std::string& field : entry.fields)
        details += (details.empty() ? "" : ", ") + field;
    if (!details.empty())
        what += ": " + details;
    return what;
}

// Which entries to show: each intent whose write line follows is left out, as that line tells
// the same with the answer.
std::vector<bool> Shown(const std::vector<WriteLogEntry>& entries)
{
    std::vector<bool> shown(entries.size(), true);
    std::map<std::pair<std::string, LONG>, std::size_t> openIntents;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WriteLogEntry& entry = entries[i];
        const auto key = std::make_pair(FoldedNodeName(entry.node), entry.nv);
        if (entry.event == WriteLogEntry::IntentEvent) {
            openIntents[key] = i;
        } else if (entry.event == WriteLogEntry::WriteEvent) {
            if (auto intent = openIntents.find(key); intent != openIntents.end()) {
                shown[intent->second] = false;
                openIntents.erase(intent);
            }
        }
    }
    return shown;
}
} // namespace

std::vector<std::string> ReadableParts(const WriteLogEntry& entry)
{
    return {ReadableTime(entry.time), NodeOf(entry), CauseOf(entry), WhatOf(entry)};
}

std::string ReadableLine(const WriteLogEntry& entry)
{
    std::string line;
    for (const std::string& part : ReadableParts(entry))
        line += (line.empty() ? "" : "  ") + part;
    return line;
}

Expected<LogFilter> LogFilterOf(const std::string& node, const std::string& since,
                                std::chrono::system_clock::time_point now)
{
    LogFilter filter;
    filter.node = node;
    if (since.empty())
        return filter;
    const auto sinceTime = SinceLogTime(since, now);
    if (!sinceTime)
        return Unexpected{"'--since " + since +
                          "' is not a time: give 2025-03-01, 2025-03-01T10:15 or an age such as 30m, 2h, 7d"};
    filter.sinceTime = *sinceTime;
    return filter;
}

std::string NothingLoggedText(const std::string& path)
{
    return "no write is logged yet (" + path + " does not exist)";
}

Expected<LogSelection> SelectWriteLog(const std::string& path, const LogFilter& filter)
{
    const auto read = ReadWriteLog(path);
    if (!read)
        return Unexpected{read.Error()};
    const WriteLogReading& reading = *read;
    const std::vector<bool> shown = Shown(reading.entries);
    LogSelection selection;
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        const WriteLogEntry& entry = reading.entries[i];
        if (!shown[i])
            continue;
        if (!filter.node.empty() && !SameNodeName(entry.node, filter.node))
            continue;
        if (!filter.sinceTime.empty() && entry.time < filter.sinceTime)
            continue;
        selection.entries.push_back(entry);
    }
    selection.warning = DamageWarning(path, reading.damagedLines);
    return selection;
}

Expected<void> ListWriteLog(const std::string& path, const LogFilter& filter, std::ostream& out, std::ostream& err)
{
    const auto selection = SelectWriteLog(path, filter);
    if (!selection)
        return Unexpected{selection.Error()};
    for (const WriteLogEntry& entry : selection->entries)
        out << ReadableLine(entry) << "\n";
    if (!selection->warning.empty())
        err << "zr3-host: warning: " << selection->warning << "\n";
    return {};
}
