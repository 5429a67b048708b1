#include "host/window/dialogs/ProfileCommandRun.h"

#include <sstream>

ProfileOptions ProfileCommandRun::OptionsFor(const HostOptions& options, const std::string& command,
                                             const std::vector<std::string>& nodes)
{
    ProfileOptions profile;
    profile.command = command;
    profile.nodes = nodes;
    profile.network = options.network;
    profile.registry = options.registry;
    profile.module = options.module;
    profile.log = options.log;
    profile.timeoutMs = options.timeoutMs;
    profile.retries = options.retries;
    return profile;
}

ProfileCommandRun::Result ProfileCommandRun::Run(const ProfileOptions& options, const std::atomic<bool>& stop,
                                                 std::function<void(const ApplyProgress::State&)> progress,
                                                 JobConnections* connections)
{
    std::ostringstream out;
    std::ostringstream err;
    ProfileCommandEnvironment environment{out, err, nullptr};
    environment.stop = &stop;
    environment.progress = std::move(progress);
    environment.connections = connections;
    Result result;
    result.status = RunProfileCommand(options, environment);
    result.out = out.str();
    result.err = err.str();
    return result;
}

ProfileCommandRun::Comparison ProfileCommandRun::Compare(const ProfileOptions& options, const std::atomic<bool>& stop,
                                                         JobConnections* connections)
{
    std::ostringstream out;
    std::ostringstream err;
    ProfileCommandEnvironment environment{out, err, nullptr};
    environment.stop = &stop;
    environment.connections = connections;
    Comparison comparison;
    comparison.nodes = CompareWithProfile(options, environment);
    comparison.err = err.str();
    return comparison;
}
