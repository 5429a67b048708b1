#pragma once
// zr3-host's usage texts and its answers to --help, help [COMMAND] and --version. Every command
// is one declaration (Verbs.h, a file per command or group), with the options it takes, each
// bound to the member it sets: a new command or option goes there, and the parsers
// (HostOptions, ProfileOptions), the synopsis, the overview, `help COMMAND`, the manual page and
// the shell completion follow from it; its handler is found by its name (host/cli/HostTool.h).
#include "host/base/CommandCheck.h"
#include "host/base/CommandLineArgument.h"
#include "host/base/CommandLineOption.h"
#include "host/base/CommandLineParser.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

struct CommandHelp {
    const char* name; // "register", or two words such as "lon discover"
    // Its arguments and the options it shows apart ("(--node | --simulated) FILE", "[--csv |
    // --json]") for the synopsis, which shows every other option after them ("[--jobs K]").
    const char* usage;
    const char* summary; // one line for the overview
    const char* details; // what it does, up to its option lines (and the blank line before them)
    std::vector<CommandLineOption> options = {}; // what the parser takes and the usage lists
    // Its arguments, each named for messages ("a SCRIPT") and bound to where its word goes.
    std::vector<CommandLineArgument> arguments = {};
    // What it checks once every word is read.
    CommandCheck check = {};
    const char* notes = ""; // what the usage says after the options
    // "Exit status: ..." where the command tells more than 0 success, 1 failure, 2 bad usage.
    const char* exitStatus = nullptr;
    bool profileCommand = false; // profile ... and log, which the profile commands' parser reads
    bool storeOptions = true;    // takes the common --registry and --network
    bool synopsisOptions = true; // shows the options usage does not name
};

std::span<const CommandHelp> HostCommands();
const CommandHelp* FindCommandHelp(const std::string& name);
// The options every command takes beside its own, bound to HostOptions.
const std::vector<CommandLineOption>& HostCommonOptions();
// Those a profile command takes beside its own, bound to ProfileOptions: --help, and the
// stores on every one but log.
std::vector<CommandLineOption> ProfileCommonOptions(const CommandHelp& command);
// "; did you mean 'nodes'?" for the command nearest a mistyped one ("lon discovr" too), or "".
std::string CommandSuggestion(const std::string& name);

// "lon discover [--seconds N] [--to IP] ...": its name, usage and options.
std::string Synopsis(const CommandHelp& command);

// What is wrong with a step of command's words, said alike for every command: an option it does
// not take, one without its value, a switch given one, an option given again; "" for any other
// step.
std::string UsageProblemOf(const CommandLineParser::Step& step, const std::string& command,
                           const CommandLineParser& words);

// zr3-host --help: every command's synopsis and summary, the common options and the stores.
std::string HostOverview();
// zr3-host help COMMAND: its synopsis, what it does and its options.
std::string CommandUsage(const CommandHelp& command);
// What follows a usage error on standard error: the command's synopsis and where to read more.
std::string UsageHint(const std::string& command);
// The second words of a group's commands ("save", "diff", "apply" of "profile"), in the order
// they are declared; and the same as a text ("save, diff, apply").
std::vector<std::string> SecondWordsOf(const std::string& group);
std::string CommandsOfGroupText(const std::string& group);
// Where the command starts in argv, past the common options before it (--network PATH,
// --network=PATH).
int CommandStart(int argc, char** argv);
// The command argv names ("lon discover", "register"), past the common options before it; ""
// when it names none.
std::string CommandNamed(int argc, char** argv);

// A command line that asks for help or the version instead of running a command:
// --version anywhere; --help or -h first or after a command; help [COMMAND].
struct HelpRequest {
    bool version = false;
    std::string topic;   // help: "" for the overview, a command, a group ("lon"), or "--commands"
    std::string problem; // help: what is wrong with its words (an option it does not take); "" when nothing
    std::string module;  // version: --module and --registry when given
    std::string registry;
};
std::optional<HelpRequest> FindHelpRequest(int argc, char** argv);

// Prints the help on topic to out and returns 0; an unknown topic goes to err with status 2.
int PrintHelp(const std::string& topic, std::ostream& out, std::ostream& err);
