// The commissioned nodes: listing them, their NVs, winking one.
#include "host/options/Verbs.h"

#include "host/base/WholeNumber.h"
#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"

#include <algorithm>
#include <cctype>

using namespace common_options;

namespace {
// A number from 0 to 4095, or a name as the plug-in gives it (a letter, then letters and
// digits), looked up when the node's plug-in is known.
OptionTarget NvIndexOrName()
{
    // The first function stores the word in the options and returns whether it took it; the second
    // words the refusal. Nothing is looked up here, so a well-formed name is taken even when no NV
    // has it.
    return OptionTarget::Into<HostOptions>(
        [](HostOptions& options, const std::string& word) {
            // nviZone1MaintainedLux passes as a name; 12 does not, because it starts with a digit,
            // and neither does nvi_1. The empty test must come before front(), and the casts are
            // needed because std::isalpha and std::isalnum are undefined for negative char values.
            const bool isName = !word.empty() && std::isalpha(static_cast<unsigned char>(word.front())) &&
                std::all_of(word.begin(), word.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
            if (isName) {
                options.nvName = word;
                return true;
            }
            // Words that are no name end up here, so nvi_1 is refused as a number; 4095 is the
            // last index taken.
            const auto nv = WholeNumber(word, 0, 4095);
            // A refused word leaves nvIndex as it was.
            if (nv)
                options.nvIndex = *nv;
            return nv.has_value();
        },
        [](const std::string& word) {
            return "'" + word +
                "' is not an NV index or name: give a number from 0 to 4095 or a name as 'zr3-host nv NODE' lists "
                "them";
        });
}

OptionTarget NvValue()
{
    return OptionTarget::Into<HostOptions>(
        [](HostOptions& options, const std::string& word) {
            const auto bytes = lon::ParseHex(word);
            // Text that is not hex and text without a byte are both refused, so a value stored by
            // this option holds at least one byte: 00C8 gives 00 and C8. Whether the length fits
            // the NV is not checked here.
            if (!bytes || bytes->empty())
                return false;
            options.nvValue = std::vector<BYTE>(bytes->begin(), bytes->end());
            return true;
        },
        [](const std::string& word) {
            return "'" + word + "' is not an NV value: give its bytes as hex digits, two a byte (00C8, or \"00 C8\")";
        });
}

// One form of list at a time; --check asks the nodes, which only the table and JSON show.
std::string NodesProblem(HostOptions& options)
{
    // Runs before the count below, so --check --names --csv gets this message, and --csv is the
    // one it names. --check with --json passes.
    if (options.check && (options.namesOnly || options.csv))
        return std::string("'nodes' takes --check or ") + (options.csv ? "--csv" : "--names") + ", not both";
    // Each switch counts as 1: --names --json gives 2 and is refused, while 0 stands for the
    // table.
    if (int(options.namesOnly) + int(options.csv) + int(options.json) > 1)
        return "'nodes' takes one of --names, --csv and --json";
    return "";
}
} // namespace

// NodesProblem is bound as the check because each switch only sets its own member and cannot see a
// conflict with another.
CommandHelp NodesVerb()
{
    return {
        .name = "nodes",
        .usage = "[--check] [--names | --csv | --json]",
        .summary = "the commissioned nodes",
        .details = "Lists the nodes in the network store, in natural order of their names (room-2 before\n"
                   "room-10): name, Neuron ID, address, IP and state (commissioned, or unconfirmed: the node\n"
                   "may hold its address but was not seen there).\n"
                   "\n",
        .options = {{"--check", "",
                     "check the store's index of the nodes against their records, then\n"
                     "ask each node whether it answers",
                     OptionTarget::Switch(&HostOptions::check)},
                    {"--names", "", "only their names, one a line (for shell completion)",
                     OptionTarget::Switch(&HostOptions::namesOnly)},
                    {"--csv", "",
                     "a site plan of them (name,neuron_id,subnet,node), as\n"
                     "'lon commission --plan' reads it",
                     OptionTarget::Switch(&HostOptions::csv)},
                    {"--json", "",
                     "one JSON object a node: name, neuron_id, program_id, subnet_node,\n"
                     "ip, state and (with --check) answers",
                     OptionTarget::Switch(&HostOptions::json)},
                    TimeoutForThisRun<HostOptions>(),
                    RetriesForThisRun<HostOptions>()},
        .check = NodesProblem,
        .exitStatus = "Exit status: 0 success (with --check: every node answers), 1 failure or (with --check) a\n"
                      "node that does not answer, 2 bad usage.\n",
    };
}

// Arguments go by position, so their order here is the order on the command line: nv room-2 5 00C8
// puts room-2 in argument, 5 in nvIndex and 00C8 in nvValue. A ? at the end of a name goes with
// the parts in brackets in the usage, which may be left out.
CommandHelp NvVerb()
{
    return {
        .name = "nv",
        .usage = "NODE [INDEX|NAME [HEX]]",
        .summary = "list a node's NVs, fetch one, or update it (then read it back)",
        .details = "Without INDEX, fetches every NV the node's plug-in knows and lists its index, name,\n"
                   "direction, bytes in hex, what the pages show for it and on which page. With INDEX (0 to\n"
                   "4095) or NAME (as the list gives it, in any case: nviZone1MaintainedLux), fetches that NV\n"
                   "and prints its bytes in hex; with HEX (two digits a byte: 00C8, or in pairs \"00 C8\")\n"
                   "updates it to those bytes and reads it back. A name, or an index beyond the node's NVs,\n"
                   "is checked against the plug-in registered for the node's program ID before anything is\n"
                   "sent.\n"
                   "\n",
        .options = {{"--log", "FILE", "the write log to append the update to", OptionTarget::Text(&HostOptions::log)},
                    TimeoutForThisRun<HostOptions>(),
                    RetriesForThisRun<HostOptions>()},
        .arguments = {{"a NODE", OptionTarget::Text(&HostOptions::argument)},
                      {"INDEX?", NvIndexOrName()},
                      {"HEX?", NvValue()}},
    };
}

// NODE goes into HostOptions::argument, which nv also uses for its node and register for its
// module, so the member's meaning depends on the command.
CommandHelp WinkVerb()
{
    return {
        .name = "wink",
        .usage = "NODE",
        .summary = "make a node show itself",
        .details = "Asks NODE for its status, then sends it the wink message.\n"
                   "\n",
        .options = {TimeoutForThisRun<HostOptions>(), RetriesForThisRun<HostOptions>()},
        .arguments = {{"a NODE", OptionTarget::Text(&HostOptions::argument)}},
    };
}
