#pragma once
// How one node ended under a profile command.
#include <string>
#include <vector>

enum class NodeResult {
    Unchanged,   // it held the profile already
    Changed,     // the fields were written and read back as the profile says
    WouldChange, // a dry run: the fields differ, nothing was sent
    Failed,      // not answering, an update it ignored, or a read-back that differs
    Skipped,     // the write log shows it brought to this profile, and a read confirmed it (--resume)
    NotRun,      // stopped (Ctrl-C) before its turn
};

struct NodeOutcome {
    NodeResult result = NodeResult::NotRun;
    std::vector<std::string> fields; // changed, or that would change
    std::string problem;             // why it failed

    // Whether the node ends holding the profile.
    bool Matches() const
    {
        return result == NodeResult::Unchanged || result == NodeResult::Changed || result == NodeResult::Skipped;
    }
};

// "unchanged", "changed", "would change", "failed", "skipped", "not run".
const char* ResultText(NodeResult result);
