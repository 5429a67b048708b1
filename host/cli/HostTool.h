#pragma once
// zr3-host's commands. Each returns the process's exit status: 0 success; a command that fails
// ends through Failure (host/base/UserText.h), whose status follows its error's kind: 1, or 2
// for bad usage found only once the command looked at its files.
#include "host/options/HostOptions.h"

#include <string>
#include <vector>

int RegisterModule(const HostOptions& options);
int UnregisterModule(const HostOptions& options);
int PrintRegistry(const HostOptions& options);
int RunScript(const HostOptions& options);
// help [TOPIC] and --version.
int PrintHostHelp(const HostOptions& options);
int PrintHostVersion(const HostOptions& options);

// What runs each command declared in host/options/HostHelp.cpp, by its name (and "version",
// which answers --version): run takes the parsed options; main the command line as it is, after
// it parsed (open, which the windowed host's own program runs: WindowHostLauncher.h).
struct CommandHandler {
    const char* name;
    int (*run)(const HostOptions& options) = nullptr;
    int (*main)(int argc, char** argv) = nullptr;
};
const std::vector<CommandHandler>& CommandHandlers();
// The handler of the command; null when there is none.
const CommandHandler* FindCommandHandler(const std::string& command);

// The command the options name, then FinishStandardOutput (host/base/StandardOutput.h).
int RunHostCommand(const HostOptions& options);

// zr3-host's main: parses argv and runs its command, or says what is wrong with it (status 2).
// The profile commands are parsed and run by their own (ProfileCommandMain).
int RunHostCommandLine(int argc, char** argv);
