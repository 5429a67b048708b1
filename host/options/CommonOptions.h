#pragma once
// Options that several commands declare alike, for the options struct each binds to: the
// transmit timer and retries of one run, the plug-in module, the write log, the jobs, the nodes
// of a fleet command, and the options every command takes.
#include "host/base/CommandLineOption.h"
#include "host/options/OptionValues.h"
#include "host/options/ProfileOptions.h"

#include <vector>

namespace common_options {
namespace values = option_values;

template <class Options>
OptionTarget Jobs()
{
    return OptionTarget::Parsed(&Options::jobs, values::NumberIn{1, 256}, "a number of jobs from 1 to 256");
}

template <class Options>
OptionTarget Timeout()
{
    return OptionTarget::Parsed(&Options::timeoutMs, values::TransmitTimer,
                                "a transmit timer in milliseconds from 16 to 3072");
}

template <class Options>
OptionTarget Retries()
{
    return OptionTarget::Parsed(&Options::retries, values::Retries, "a number of retries from 0 to 15");
}

template <class Options>
CommandLineOption TimeoutForThisRun()
{
    return {"--timeout", "MS", "the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')",
            Timeout<Options>()};
}

template <class Options>
CommandLineOption RetriesForThisRun()
{
    return {"--retries", "N", "how often a message is repeated, 0 to 15, for this run", Retries<Options>()};
}

template <class Options>
CommandLineOption ModuleInstead()
{
    return {"--module", "MODULE", "this plug-in module instead of the registered one",
            OptionTarget::Text(&Options::module)};
}

template <class Options>
CommandLineOption WriteLog()
{
    return {"--log", "FILE", "the write log to append each NV write to", OptionTarget::Text(&Options::log)};
}

inline CommandLineOption NodesToWorkOn()
{
    return {"--node", "NODE", "a commissioned node; repeat for more", OptionTarget::List(&ProfileOptions::nodes), true};
}

// The options every command takes beside its own; --help and --version are answered before
// parsing, except by the profile commands' options, which keep --help.
template <class Options>
std::vector<CommandLineOption> CommonOptions()
{
    OptionTarget help;
    if constexpr (requires { &Options::help; })
        help = OptionTarget::Switch(&Options::help);
    return {
        {"--registry", "PATH", "the user's registry store", OptionTarget::Text(&Options::registry)},
        {"--network", "PATH",
         "the network store: the host's LonTalk address and the commissioned\n"
         "nodes ($ZR3_NETWORK, else $XDG_DATA_HOME/zr3-host/network.db)",
         OptionTarget::Text(&Options::network)},
        {"--help", "", "usage of zr3-host, or of the command it follows", help},
        {"--version", "", "the versions of zr3-host and of the plug-in module"},
    };
}

} // namespace common_options
