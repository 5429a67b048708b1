#pragma once
// One line of the write log (JSON Lines). Every NV write the host makes is a "write" line;
// "profile apply" adds an "apply-result" line for each node it finishes, so that a later run
// can tell which nodes it already brought to a profile.
//
//   {"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-101","neuron_id":"01 02 03 04 05 06",
//    "nv":55,"before":"14","sent":"28","rc":0,"command":"profile apply","profile":"lobby.json",
//    "profile_hash":"8c3f0b5e2a9d4471"}
//   {"time":"...","event":"apply-result","node":"room-101","command":"profile apply","profile":"lobby.json",
//    "profile_hash":"8c3f0b5e2a9d4471","result":"changed","fields":["Min light level (Light 1 and 2) on Zone 1"]}
//
// "node" is null for the built-in simulated node; "neuron_id", "before", "answer", "profile" and
// "profile_hash" are left out when unknown. Bytes are hex digits as in the trace.
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

struct WriteLogEntry {
    static constexpr const char* WriteEvent = "write";
    static constexpr const char* ApplyResultEvent = "apply-result";

    std::string time; // UTC: "2025-03-01T10:15:02.123Z"
    std::string event;
    std::string node; // empty: the built-in simulated node
    std::string neuronId;
    std::string command; // "open", "run", "nv", "profile apply"
    std::string profile;
    std::string profileHash;

    // Writes: the NV, the host's last read of it (when it had one), the bytes sent and the
    // node's answer (rc 0: taken), in words where the backend gives them ("no answer").
    LONG nv = -1;
    std::optional<std::vector<BYTE>> before;
    std::vector<BYTE> sent;
    LONG rc = 0;
    std::string answer;

    // Apply results: "unchanged", "changed" or "failed"; the fields changed, or why it failed.
    std::string result;
    std::vector<std::string> fields;
    std::string problem;
};

// The entry as one line of JSON, ending in a newline.
std::string JsonLineOf(const WriteLogEntry& entry);
// Nothing when the line is not an entry of the write log.
std::optional<WriteLogEntry> EntryOfJsonLine(const std::string& line);
