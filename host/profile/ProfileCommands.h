#pragma once
// "zr3-host profile save|diff|apply" and "zr3-host log".
#include "host/options/ProfileOptions.h"
#include "host/profile/ApplyProgress.h"
#include "host/profile/NodeComparison.h"
#include "host/profile/NodeSource.h"
#include "host/profile/RetryingNode.h"
#include "platform/base/Expected.h"

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

class JobConnections;

// Where a command's output goes, where its nodes come from and what stops it.
struct ProfileCommandEnvironment {
    std::ostream& out;
    std::ostream& err;
    // The width of the terminal out is on, asked anew at each redraw; null or 0: out is no
    // terminal. On a terminal progress is a bar redrawn in place; elsewhere one line per node.
    std::function<int()> columns;
    // Null: the built-in simulated node with --simulated, else the network store's nodes.
    NodeSource* nodes = nullptr;
    RetryPolicy retry = DefaultRetryPolicy();
    // Set to stop a fleet command after the nodes in progress. Null: Ctrl-C does that.
    const std::atomic<bool>* stop = nullptr;
    // Told apply's progress as each node finishes and each second (from the jobs' threads).
    std::function<void(const ApplyProgress::State&)> progress = nullptr;
    // The connections of a process that holds the host's address already (the network
    // window), for the network store's nodes to be reached on. Null: the command opens its own.
    JobConnections* connections = nullptr;
};

// The exit status of "profile diff": scripts tell a node that differs from one that could not
// be compared, which is the status of an error of kind Incomplete. 2 stays bad usage.
enum DiffStatus { kDiffMatches = 0, kDiffDiffers = 1, kDiffNotCompared = ExitStatusOf(ErrorKind::Incomplete) };

// "profile diff" without printing: each node of the options compared with the profile, in the
// nodes' order. Nothing when the command failed before any node was read (its message is then
// on environment.err).
std::optional<std::vector<NodeComparison>> CompareWithProfile(const ProfileOptions& options,
                                                              ProfileCommandEnvironment& environment);
// The DiffStatus of the comparisons.
int DiffStatusOf(const std::vector<NodeComparison>& comparisons);

// Runs the parsed command; returns the exit status: 0 success or all nodes match, 2 for a bad
// --since; else for diff a DiffStatus, for the others 1.
int RunProfileCommand(const ProfileOptions& options, ProfileCommandEnvironment& environment);

// Parses argv (its command "profile ..." or "log") and runs the command on the process's streams; a
// command whose standard output could not be written fails.
int ProfileCommandMain(int argc, char** argv);
