#include "host/writelog/LogListing.h"

#include "host/base/Hex.h"
#include "host/node/NodeName.h"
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
    if (entry.rc == NodeCallResult::NoAnswer)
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

std::string ReadableLine(const WriteLogEntry& entry)
{
    return ReadableTime(entry.time) + "  " + NodeOf(entry) + "  " + CauseOf(entry) + "  " + WhatOf(entry);
}

Expected<void> ListWriteLog(const std::string& path, const LogFilter& filter, std::ostream& out, std::ostream& err)
{
    const auto read = ReadWriteLog(path);
    if (!read)
        return Unexpected{read.Error()};
    const WriteLogReading& reading = *read;
    const std::vector<bool> shown = Shown(reading.entries);
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        const WriteLogEntry& entry = reading.entries[i];
        if (!shown[i])
            continue;
        if (!filter.node.empty() && !SameNodeName(entry.node, filter.node))
            continue;
        if (!filter.sinceTime.empty() && entry.time < filter.sinceTime)
            continue;
        out << ReadableLine(entry) << "\n";
    }
    if (const std::string warning = DamageWarning(path, reading.damagedLines); !warning.empty())
        err << "zr3-host: warning: " << warning << "\n";
    return {};
}
