// The commissioned nodes: listing them, their NVs, winking one.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"

using namespace common_options;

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
        .options = {{"--check", "", "ask each whether it answers", OptionTarget::Switch(&HostOptions::check)},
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
        .exitStatus = "Exit status: 0 success (with --check: every node answers), 1 failure or (with --check) a\n"
                      "node that does not answer, 2 bad usage.\n",
    };
}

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
        .arguments = {"a NODE", "INDEX?", "HEX?"},
    };
}

CommandHelp WinkVerb()
{
    return {
        .name = "wink",
        .usage = "NODE",
        .summary = "make a node show itself",
        .details = "Asks NODE for its status, then sends it the wink message.\n"
                   "\n",
        .options = {TimeoutForThisRun<HostOptions>(), RetriesForThisRun<HostOptions>()},
        .arguments = {"a NODE"},
    };
}
