#pragma once
// zr3-host's usage texts and its answers to --help, help [COMMAND] and --version. Every command
// has one entry in the table in HostHelp.cpp: a new command adds its entry there, and the
// overview, `help COMMAND`, the manual page and the shell completion follow from it.
#include <optional>
#include <ostream>
#include <span>
#include <string>

struct CommandHelp {
    const char* name;
    const char* synopsis; // "register [MODULE] [--system]": arguments and options of this command
    const char* summary;  // one line for the overview
    const char* details;  // what it does, then its options, one "  --option  meaning" a line
};

std::span<const CommandHelp> HostCommands();
const CommandHelp* FindCommandHelp(const std::string& name);

// zr3-host --help: every command's synopsis and summary, the common options and the stores.
std::string HostOverview();
// zr3-host help COMMAND: its synopsis, what it does and its options.
std::string CommandUsage(const CommandHelp& command);
// What follows a usage error on standard error: the command's synopsis and where to read more.
std::string UsageHint(const std::string& command);

// Answers argv when it asks for help or the version: prints to out (a bad `help` topic to err)
// and returns the exit status. Returns nothing for every other command line.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::ostream& out, std::ostream& err);
