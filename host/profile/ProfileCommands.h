#pragma once
// "zr3-host profile save|diff|apply" and "zr3-host log".
#include "host/profile/NodeSource.h"
#include "host/profile/ProfileOptions.h"
#include "host/profile/RetryingNode.h"

#include <atomic>
#include <ostream>

// Where a command's output goes, where its nodes come from and what stops it.
struct ProfileCommandEnvironment {
    std::ostream& out;
    std::ostream& err;
    // Progress on a terminal is a bar redrawn in place; elsewhere one line per node.
    bool outIsTerminal = false;
    // Null: the built-in simulated node, or the network store's nodes when --node or --all
    // name them.
    NodeSource* nodes = nullptr;
    RetryPolicy retry = DefaultRetryPolicy();
    // Set to stop a fleet command after the nodes in progress. Null: Ctrl-C does that.
    const std::atomic<bool>* stop = nullptr;
};

// Runs the parsed command; returns the exit status (0 success or all nodes match, 1 otherwise,
// 2 for a bad --since).
int RunProfileCommand(const ProfileOptions& options, ProfileCommandEnvironment& environment);

// Parses argv (argv[1] is "profile" or "log") and runs the command on the process's streams.
int ProfileCommandMain(int argc, char** argv);
