// Configuration profiles of nodes and the write log.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/ProfileOptions.h"

using namespace common_options;

namespace {
// A profile command's own options, then those of the plug-in and the transactions.
std::vector<CommandLineOption> WithPluginAndTimer(std::vector<CommandLineOption> options)
{
    // Each shared option is made for ProfileOptions, so it writes into this struct and not into
    // HostOptions. The list comes in by value, which lets callers pass a braced list or move one
    // in.
    options.push_back(ModuleInstead<ProfileOptions>());
    options.push_back(TimeoutForThisRun<ProfileOptions>());
    options.push_back(RetriesForThisRun<ProfileOptions>());
    return options;
}

// diff and apply: the nodes to work on and how many at once, the command's own options, then
// those of the plug-in and the transactions.
std::vector<CommandLineOption> FleetOptions(const std::vector<CommandLineOption>& own)
{
    // Without --jobs the member keeps its default of 1. The choice of nodes is only recorded by
    // these options; ProblemOf decides afterwards whether the choices fit together.
    std::vector<CommandLineOption> options{
        NodesToWorkOn(),
        {"--all", "", "every commissioned node", OptionTarget::Switch(&ProfileOptions::all)},
        {"--simulated", "", "the built-in simulated node", OptionTarget::Switch(&ProfileOptions::simulated)},
        {"--jobs", "K", "work on K nodes at once (1 to 256)", Jobs<ProfileOptions>()},
    };
    // own is const and has to be copied; the finished list is moved on, as it is not used again.
    options.insert(options.end(), own.begin(), own.end());
    return WithPluginAndTimer(std::move(options));
}

// What every profile command refuses, and what the node or nodes to work on are called when
// they are missing.
std::string ProblemOf(const ProfileOptions& options, const std::string& missing)
{
    // The first problem found is the one reported, so a command without FILE hears of that before
    // any conflict between its options.
    if (options.file.empty())
        return "'profile " + options.command + "' needs a profile FILE";
    // save declares no --all, so this can only refuse diff and apply.
    if (options.all && !options.nodes.empty())
        return "give either --node or --all, not both";
    // Only apply declares both switches; for save and diff, table stays false.
    if (options.table && options.json)
        return "give either --table or --json, not both";
    // --node and --all together are already refused, so at most one of them stands against
    // --simulated at this point.
    if (options.simulated && (options.all || !options.nodes.empty()))
        return "--simulated names the built-in simulated node; give it without --node and --all";
    // The caller gives the middle of the sentence and the last choice is added here. For save it
    // reads: 'profile save' needs the node to read: --node NODE, or --simulated for the built-in
    // simulated node.
    if (!options.simulated && !options.all && options.nodes.empty())
        return "'profile " + options.command + "' needs " + missing +
            ", or --simulated for the built-in simulated node";
    // Reached only with a FILE and exactly one of --node, --all and --simulated, which the code
    // that runs the command can build on.
    return "";
}

std::string SaveProblem(ProfileOptions& options) { return ProblemOf(options, "the node to read: --node NODE"); }

std::string FleetProblem(ProfileOptions& options)
{
    // The text ends in --all without an "or", because ProblemOf goes on with the comma and the
    // last choice.
    return ProblemOf(options, "the nodes to work on: --node NODE, --all");
}

std::vector<CommandLineArgument> ProfileFile()
{
    // One argument is declared, so a second bare word reaches Take as an extra argument and is
    // refused.
    return {{"a profile FILE", OptionTarget::Text(&ProfileOptions::file)}};
}
} // namespace

// save works on one node, so it builds its own list and leaves out the --all and --jobs of
// FleetOptions. Its --node still fills the nodes list, which lets ProblemOf test the same member
// for all three commands.
CommandHelp ProfileSaveVerb()
{
    return {
        .name = "profile save",
        .usage = "(--node | --simulated) [--partial] [--module] [--timeout] [--retries] FILE",
        .summary = "read a node's configuration into FILE",
        .details = "Reads every editable field of the node through the plug-in and writes them to FILE as a\n"
                   "profile ('-' for standard output). A field whose value a profile could not apply as the\n"
                   "node holds it (a level above 100 %) is named with why; then nothing is written and the\n"
                   "exit status is 1, unless --partial saves the other fields.\n"
                   "\n",
        .options = WithPluginAndTimer({
            {"--node", "NODE", "a commissioned node", OptionTarget::List(&ProfileOptions::nodes)},
            {"--simulated", "", "the built-in simulated node (it lives only as long as the command)",
             OptionTarget::Switch(&ProfileOptions::simulated)},
            {"--partial", "", "save the fields that can be saved when others must be left out",
             OptionTarget::Switch(&ProfileOptions::partial)},
        }),
        .arguments = ProfileFile(),
        .check = SaveProblem,
        .profileCommand = true,
    };
}

// A difference and a failed read have separate exit codes, 1 and 3, so a script can tell them
// apart; code that sets the status has to keep to this text.
CommandHelp ProfileDiffVerb()
{
    return {
        .name = "profile diff",
        .usage = "FILE (--node | --all | --simulated)",
        .summary = "compare nodes with a profile",
        .details = "Prints, per node in natural order of their names, each field whose bits differ from FILE.\n"
                   "\n",
        .options = FleetOptions({
            {"--json", "",
             "one JSON object a node: node, neuron_id, result (matches, differs,\n"
             "cannot be read, not read), fields [{field, profile, node}], problem",
             OptionTarget::Switch(&ProfileOptions::json)},
        }),
        .arguments = ProfileFile(),
        .check = FleetProblem,
        .exitStatus = "Exit status: 0 every node matches the profile, 1 a node differs from it (every node was\n"
                      "read), 2 bad usage, 3 a node could not be read or nothing could be compared (the message\n"
                      "says why).\n",
        .profileCommand = true,
    };
}

// FleetProblem looks at FILE, the choice of nodes, and --table with --json. Other pairs, such as
// --dry-run with --resume, pass the check and are left to the code that applies the profile.
CommandHelp ProfileApplyVerb()
{
    return {
        .name = "profile apply",
        .usage = "FILE (--node | --all | --simulated) [--jobs] [--dry-run] [--log] [--resume] [--table | --json]",
        .summary = "write a profile's differing NVs to nodes",
        .details = "Writes only the NVs of each node that differ from FILE, then reads them back; a failing\n"
                   "node does not stop the others. A call the node leaves unanswered is made again at once\n"
                   "while the node answers its other calls (a datagram was lost), else up to twice more a\n"
                   "second apart. Ctrl-C lets each job finish its node, then stops.\n"
                   "On a terminal a progress bar shows the nodes done and the time left, then a table of\n"
                   "every node (the failed ones first) cut to the terminal's width; elsewhere a line per node\n"
                   "as it finishes. The summary names the failed nodes and the command that retries them.\n"
                   "\n",
        .options = FleetOptions({
            {"--dry-run", "", "say what would be written, write nothing",
             OptionTarget::Switch(&ProfileOptions::dryRun)},
            {"--log", "FILE", "the write log to append each write to", OptionTarget::Text(&ProfileOptions::log)},
            {"--resume", "",
             "skip the nodes the write log shows already brought to this profile,\n"
             "when a read finds them still there",
             OptionTarget::Switch(&ProfileOptions::resume)},
            {"--table", "", "the table also when the output is no terminal",
             OptionTarget::Switch(&ProfileOptions::table)},
            {"--json", "",
             "one JSON object a node as it finishes: node, neuron_id, result,\n"
             "fields, problem (when it failed); no summary",
             OptionTarget::Switch(&ProfileOptions::json)},
        }),
        .arguments = ProfileFile(),
        .check = FleetProblem,
        .profileCommand = true,
    };
}

// The name has no profile before it and must match the bare log that Named returns, since
// FindCommandHelp is asked for that. profileCommand is still set, because IsProfileCommand goes by
// that flag. No argument is declared, so a bare word is refused, and --since is kept as text, not
// read as a time here.
CommandHelp LogVerb()
{
    return {
        .name = "log",
        .usage = "",
        .summary = "the write log of every NV write the host made",
        .details = "Prints the write log readably ($XDG_STATE_HOME/zr3-host/writes.jsonl, else\n"
                   "~/.local/state/zr3-host/writes.jsonl).\n"
                   "\n",
        .options = {{"--node", "NODE", "only this node's writes (its name in any case)",
                     OptionTarget::List(&ProfileOptions::nodes)},
                    {"--since", "TIME",
                     "only writes since TIME: UTC 2025-03-01 or 2025-03-01T10:15[:02],\n"
                     "or an age such as 30m, 2h, 7d",
                     OptionTarget::Text(&ProfileOptions::since)},
                    {"--log", "FILE", "this write log instead", OptionTarget::Text(&ProfileOptions::log)}},
        .profileCommand = true,
        .storeOptions = false,
    };
}
