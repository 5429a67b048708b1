#pragma once
// A profile command ("profile save|diff|apply", "log") run as the command line runs it, its
// output and messages kept for a dialog to show instead of printed; a diff's results kept as
// data.
#include "host/options/HostOptions.h"
#include "host/options/ProfileOptions.h"
#include "host/profile/ProfileCommands.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ProfileCommandRun {
public:
    struct Result {
        int status = 0;
        std::string out; // what the command prints on standard output
        std::string err; // its messages, as on standard error
    };

    // "profile diff" as the command line runs it, its results kept as data.
    struct Comparison {
        std::optional<std::vector<NodeComparison>> nodes; // none: no node was read
        std::string err;                                  // its messages, as on standard error
    };

    // The command on the nodes named, with the stores, the module, the write log and the
    // transmit timer of the host's options.
    static ProfileOptions OptionsFor(const HostOptions& options, const std::string& command,
                                     const std::vector<std::string>& nodes);

    // stop ends a fleet command after the nodes in progress; progress and connections as in
    // ProfileCommandEnvironment.
    static Result Run(const ProfileOptions& options, const std::atomic<bool>& stop,
                      std::function<void(const ApplyProgress::State&)> progress = nullptr,
                      JobConnections* connections = nullptr);
    // Compares the nodes of options with its profile; stop and connections as in Run.
    static Comparison Compare(const ProfileOptions& options, const std::atomic<bool>& stop,
                              JobConnections* connections = nullptr);
};
