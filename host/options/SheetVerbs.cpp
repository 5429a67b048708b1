// The property sheet on a node: in a window, or headless from a script.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"

using namespace common_options;

// No argument is declared: the node is chosen with --node and not by a bare word. --configure acts
// on the selected node, so alone it opens the sheet on the built-in one, and with --node room-2 on
// room-2. --registry counts when the plug-in is looked up by the node's program ID; --module names
// the plug-in directly.
CommandHelp OpenVerb()
{
    // Designated initializers must follow the order in which CommandHelp declares its members, and
    // those left out, here arguments, check and exitStatus, take their defaults.
    return {
        .name = "open",
        .usage = "",
        .summary = "open the sheet in a window on the node",
        .details = "Shows the network window: the built-in simulated room controller and the network store's\n"
                   "nodes, whether each answers, and the commands on them (discover, commission, wink, NV,\n"
                   "profiles, write log). Return or a double-click on a node opens the plug-in's property\n"
                   "sheet on it; the title says when that node stops answering meanwhile. Ctrl+Q quits.\n"
                   "Without --node, the built-in node's row is selected. Without --module, the plug-in\n"
                   "registered for the node's program ID is used. Without a display it says so; --snapshot\n"
                   "needs none.\n"
                   "\n",
        .options = {ModuleInstead<HostOptions>(),
                    {"--node", "NODE", "select a commissioned node, by its name in the network store",
                     OptionTarget::Text(&HostOptions::node)},
                    {"--configure", "", "open the property sheet on the selected node at once",
                     OptionTarget::Switch(&HostOptions::configure)},
                    {"--snapshot", "DIR",
                     "render the network window, its dialogs, every page of the sheet\n"
                     "on the selected node and the About box to PNG files in DIR, then\n"
                     "quit (works with QT_QPA_PLATFORM=offscreen)",
                     OptionTarget::Text(&HostOptions::snapshot)},
                    {"--trace", "FILE",
                     "write the node traffic, message boxes and where each dialog\n"
                     "and its controls lie on the screen to FILE, as JSON Lines",
                     OptionTarget::Text(&HostOptions::trace)},
                    WriteLog<HostOptions>(),
                    TimeoutForThisRun<HostOptions>(),
                    RetriesForThisRun<HostOptions>(),
                    {"--registry", "PATH", "the user's store to find the plug-in in",
                     OptionTarget::Text(&HostOptions::registry)}},
    };
}

// Shares node, trace, registry and the templated options with open through the same HostOptions
// members. Without --trace the trace still goes to standard output, so a trace member that was not
// set does not mean that no trace is wanted.
CommandHelp RunVerb()
{
    // SCRIPT has no ? in its name, as the usage shows it without brackets. The exit status covers
    // more than the script: a failed read or write of the node also gives 1, even when the script
    // itself had no error, and standard error tells which it was.
    return {
        .name = "run",
        .usage = "SCRIPT",
        .summary = "run the sheet headless, driven by SCRIPT",
        .details = "Runs SCRIPT against the sheet on the node, on a virtual clock, and writes a trace of all\n"
                   "node traffic as JSON Lines to standard output. A script error names its line and gives\n"
                   "exit status 1. So does a run in which a read or write of the node failed: the trace is\n"
                   "still written whole, and standard error says how many failed and why (for a network\n"
                   "node, mostly that it does not answer). With --node, a script's 'node ...' commands are\n"
                   "refused.\n"
                   "\n",
        .options = {ModuleInstead<HostOptions>(),
                    {"--node", "NODE", "a commissioned node instead of the built-in simulated one",
                     OptionTarget::Text(&HostOptions::node)},
                    {"--trace", "FILE", "write the trace to FILE instead", OptionTarget::Text(&HostOptions::trace)},
                    {"--pages", "", "print each dump readably (group, label, value, unit)",
                     OptionTarget::Switch(&HostOptions::pages)},
                    WriteLog<HostOptions>(),
                    TimeoutForThisRun<HostOptions>(),
                    RetriesForThisRun<HostOptions>(),
                    {"--registry", "PATH", "the user's store to find the plug-in in",
                     OptionTarget::Text(&HostOptions::registry)}},
        .arguments = {{"a SCRIPT", OptionTarget::Text(&HostOptions::argument)}},
    };
}
