#include "host/writelog/WriteLogEntry.h"

#include "host/base/Hex.h"
#include "interfaces/NodeCallResult.h"

#include <nlohmann/json.hpp>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
void PutContext(ordered_json& line, const WriteLogEntry& entry)
{
    line["time"] = entry.time;
    line["event"] = entry.event;
    line["node"] = entry.node.empty() ? ordered_json(nullptr) : ordered_json(entry.node);
    if (!entry.neuronId.empty())
        line["neuron_id"] = entry.neuronId;
}

void PutCause(ordered_json& line, const WriteLogEntry& entry)
{
    line["command"] = entry.command;
    if (!entry.profile.empty())
        line["profile"] = entry.profile;
    if (!entry.profileHash.empty())
        line["profile_hash"] = entry.profileHash;
}

void PutWrite(ordered_json& line, const WriteLogEntry& entry)
{
    line["nv"] = entry.nv;
    if (entry.before)
        line["before"] = HexFromBytes(*entry.before);
    line["sent"] = HexFromBytes(entry.sent);
    if (entry.event == WriteLogEntry::WriteEvent) {
        line["rc"] = entry.rc;
        line["result"] = WriteResultWord(entry.rc);
    }
}

std::string TextAt(const json& line, const char* key)
{
    return line.contains(key) && line[key].is_string() ? line[key].get<std::string>() : std::string();
}

std::optional<std::vector<BYTE>> BytesAt(const json& line, const char* key)
{
    if (!line.contains(key) || !line[key].is_string())
        return std::nullopt;
    return BytesFromHex(line[key].get<std::string>());
}

// "zr3-host nv" once logged the network client's own result (0 ok, 1 refused, 2 no answer,
// 3 a wrong answer, 4 not sent) beside an "answer" in words.
LONG NodeResultOfOldNvRc(LONG rc)
{
    switch (rc) {
    case 0: return 0;
    case 1: return NodeCallResult::Refused;
    case 3: return NodeCallResult::BadResponse;
    default: return NodeCallResult::NoAnswer;
    }
}

bool ReadWrite(const json& line, WriteLogEntry& entry)
{
    if (!line.contains("nv") || !line["nv"].is_number_integer())
        return false;
    entry.nv = line["nv"].get<LONG>();
    entry.before = BytesAt(line, "before");
    entry.sent = BytesAt(line, "sent").value_or(std::vector<BYTE>{});
    if (entry.event != WriteLogEntry::WriteEvent)
        return true;
    entry.rc = line.contains("rc") && line["rc"].is_number_integer() ? line["rc"].get<LONG>() : 0;
    if (line.contains("answer") && !line.contains("result"))
        entry.rc = NodeResultOfOldNvRc(entry.rc);
    entry.result = WriteResultWord(entry.rc);
    return true;
}

void ReadApplyResult(const json& line, WriteLogEntry& entry)
{
    entry.result = TextAt(line, "result");
    if (line.contains("fields") && line["fields"].is_array())
        for (const json& field : line["fields"])
            if (field.is_string())
                entry.fields.push_back(field.get<std::string>());
    entry.problem = TextAt(line, "problem");
}
} // namespace

bool WriteLogEntry::IsWriteOrIntent() const { return event == WriteEvent || event == IntentEvent; }

const char* WriteResultWord(LONG rc)
{
    switch (rc) {
    case 0: return "ok";
    case NodeCallResult::NoAnswer: return "no answer";
    case NodeCallResult::Refused: return "refused";
    case NodeCallResult::BadArgument: return "bad argument";
    case NodeCallResult::BadResponse: return "bad answer";
    case NodeCallResult::NeedsKey: return "needs a key";
    case NodeCallResult::NotTaken: return "not taken";
    case NodeCallResult::AddressLost: return "address lost";
    }
    return "failed";
}

std::string JsonLineOf(const WriteLogEntry& entry)
{
    ordered_json line;
    PutContext(line, entry);
    if (entry.IsWriteOrIntent()) {
        PutWrite(line, entry);
        PutCause(line, entry);
    } else {
        PutCause(line, entry);
        line["result"] = entry.result;
        if (!entry.fields.empty())
            line["fields"] = entry.fields;
        if (!entry.problem.empty())
            line["problem"] = entry.problem;
    }
    // Invalid UTF-8 in a node name must not cost the line.
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::optional<WriteLogEntry> EntryOfJsonLine(const std::string& text)
{
    const json line = json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object())
        return std::nullopt;
    WriteLogEntry entry;
    entry.time = TextAt(line, "time");
    entry.event = TextAt(line, "event");
    if (entry.time.empty() || entry.event.empty())
        return std::nullopt;
    entry.node = TextAt(line, "node");
    entry.neuronId = TextAt(line, "neuron_id");
    entry.command = TextAt(line, "command");
    entry.profile = TextAt(line, "profile");
    entry.profileHash = TextAt(line, "profile_hash");
    if (entry.IsWriteOrIntent()) {
        if (!ReadWrite(line, entry))
            return std::nullopt;
    } else {
        ReadApplyResult(line, entry);
    }
    return entry;
}
