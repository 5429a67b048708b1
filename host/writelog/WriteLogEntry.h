#pragma once
// One line of the write log (JSON Lines). Every NV write the host makes is an "intent" line,
// appended before the write is sent, and a "write" line with the node's answer after it, so
// that a write that reached a node is in the log even when the host was stopped in between.
// "profile apply" adds an "apply-result" line for each node it finishes, so that a later run
// can tell which nodes it already brought to a profile.
//
//   {"time":"2025-03-01T10:15:02.101Z","event":"intent","node":"room-101","neuron_id":"01 02 03 04 05 06",
//    "nv":55,"before":"14","sent":"28","command":"profile apply","profile":"lobby.json",
//    "profile_hash":"8c3f0b5e2a9d4471"}
//   {"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-101","neuron_id":"01 02 03 04 05 06",
//    "nv":55,"before":"14","sent":"28","rc":0,"result":"ok","command":"profile apply","profile":"lobby.json",
//    "profile_hash":"8c3f0b5e2a9d4471"}
//   {"time":"...","event":"apply-result","node":"room-101","neuron_id":"01 02 03 04 05 06","command":"profile apply",
//    "profile":"lobby.json","profile_hash":"8c3f0b5e2a9d4471","result":"changed",
//    "fields":["Min light level (Light 1 and 2) on Zone 1"]}
//
// "node" is null for the built-in simulated node; "neuron_id", "before", "profile" and
// "profile_hash" are left out when unknown. Bytes are hex digits as in the trace. A write's
// "rc" is the node interface's result (0: taken; for a network node the codes of
// interfaces/NodeCallResult.h; other codes of the built-in node mean only "failed"), and
// "result" says it in a word.
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

struct WriteLogEntry {
    static constexpr const char* IntentEvent = "intent";
    static constexpr const char* WriteEvent = "write";
    static constexpr const char* ApplyResultEvent = "apply-result";

    std::string time; // UTC: "2025-03-01T10:15:02.123Z"
    std::string event;
    std::string node; // empty: the built-in simulated node
    std::string neuronId;
    std::string command; // "open", "run", "nv", "profile apply"
    std::string profile;
    std::string profileHash;

    // Intents and writes: the NV, the host's last read of it (when it had one) and the bytes
    // sent; writes also the node's answer.
    LONG nv = -1;
    std::optional<std::vector<BYTE>> before;
    std::vector<BYTE> sent;
    LONG rc = 0;

    // Writes: the answer in a word (WriteResultWord). Apply results: "unchanged", "changed" or
    // "failed", with the fields changed, or why it failed.
    std::string result;
    std::vector<std::string> fields;
    std::string problem;

    bool IsWriteOrIntent() const;
};

// A write's rc in a word: "ok", "no answer", "refused", "bad argument", "bad answer",
// "needs a key", "not taken", or "failed" for the codes of other nodes.
const char* WriteResultWord(LONG rc);

// The entry as one line of JSON, ending in a newline.
std::string JsonLineOf(const WriteLogEntry& entry);
// Nothing when the line is not an entry of the write log. Lines of older logs read too: a
// "write" of "zr3-host nv" that carries an "answer" gives its rc in the node interface's codes.
std::optional<WriteLogEntry> EntryOfJsonLine(const std::string& line);
