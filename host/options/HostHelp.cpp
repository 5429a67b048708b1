#include "host/options/HostHelp.h"

#include "host/base/CommandLineParser.h"
#include "host/base/NearestWord.h"
#include "host/options/HostOptions.h"
#include "host/options/OptionValues.h"
#include "host/options/ProfileOptions.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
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

OptionTarget DeviceAddress() { return OptionTarget::Parsed(&HostOptions::to, values::Ipv4Text, "an IPv4 address"); }

OptionTarget ProgramIdFilter()
{
    return OptionTarget::Parsed(&HostOptions::programId, lon::ProgramId::Parse, "a program ID of 16 hex digits");
}

OptionTarget Subnet()
{
    return OptionTarget::Parsed(&HostOptions::subnet, values::NumberIn{1, 255}, "a subnet number from 1 to 255");
}

OptionTarget NodeNumber()
{
    return OptionTarget::Parsed(&HostOptions::nodeNumber, values::NumberIn{1, 127}, "a node number from 1 to 127");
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

CommandLineOption NodesToWorkOn()
{
    return {"--node", "NODE", "a commissioned node; repeat for more", OptionTarget::List(&ProfileOptions::nodes), true};
}

// lon discover and lon commission --seconds N: the milliseconds, and that they were given.
OptionTarget SecondsTarget()
{
    return OptionTarget::Into<HostOptions>(
        [](HostOptions& options, const std::string& word) {
            const auto ms = values::SecondsAsMilliseconds(word);
            if (ms)
                options.listenMs = *ms;
            options.secondsGiven = options.secondsGiven || ms;
            return ms.has_value();
        },
        [](const std::string&) { return std::string("a number of seconds from 0.001 to 3600"); });
}

// The column where an option's meaning starts in the usage texts.
constexpr std::size_t kMeaningColumn = 21;

const std::vector<CommandHelp>& Commands()
{
    static const std::vector<CommandHelp> commands{
        {
            .name = "register",
            .usage = "[MODULE]",
            .summary = "self-register a plug-in module",
            .details = "Loads MODULE and calls its DllRegisterServer, which records its classes with the module's\n"
                       "absolute path, all in one registry transaction. A module not marked self-registering\n"
                       "(OLESelfRegister) is refused. Without MODULE: the module installed with zr3-host\n"
                       "(PREFIX/lib/zr3/ZR3_6a.so beside PREFIX/bin/zr3-host, or ZR3_6a.so beside zr3-host in a\n"
                       "build tree).\n"
                       "\n",
            .options = {{"--system", "", "register for every user, in the system store (as root)",
                         OptionTarget::Switch(&HostOptions::system)},
                        {"--registry", "PATH", "the user's store to register in",
                         OptionTarget::Text(&HostOptions::registry)}},
            .arguments = {"a MODULE?"},
        },
        {
            .name = "unregister",
            .usage = "[MODULE]",
            .summary = "take a module's registration away",
            .details = "Loads MODULE and calls its DllUnregisterServer. Without MODULE: the module installed\n"
                       "with zr3-host, as for register.\n"
                       "\n",
            .options = {{"--system", "", "from the system store (as root)", OptionTarget::Switch(&HostOptions::system)},
                        {"--registry", "PATH", "the user's store", OptionTarget::Text(&HostOptions::registry)}},
            .arguments = {"a MODULE?"},
        },
        {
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
        },
        {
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
            .arguments = {"a SCRIPT"},
        },
        {
            .name = "registry",
            .usage = "",
            .summary = "print a registry store as a REGEDIT4-style listing",
            .details = "Prints the user's registry store, or the system store.\n"
                       "\n",
            .options = {{"--system", "", "the system store", OptionTarget::Switch(&HostOptions::system)},
                        {"--registry", "PATH", "the user's store to print",
                         OptionTarget::Text(&HostOptions::registry)}},
        },
        {
            .name = "lon discover",
            .usage = "[--seconds] [--to] [--program-id] [--registered] [--ip] [--csv | --json]",
            .summary = "unconfigured nodes: Neuron ID, program ID, IP, plug-in",
            .details = "Asks the LON/IP network for unconfigured nodes and lists each that answers within the\n"
                       "time, in the order of their Neuron IDs: its Neuron ID, program ID, IP address and the\n"
                       "plug-in registered for it. On a network shared with others, the filters keep the list to\n"
                       "the devices that are yours.\n"
                       "\n",
            .options =
                {{"--seconds", "N", "how long to listen (decimals such as 0.5 too; default 3)", SecondsTarget()},
                 {"--to", "IP", "ask this device only, where the network does not route multicast", DeviceAddress()},
                 {"--program-id", "PROGRAM_ID", "only devices of this program ID (16 hex digits)", ProgramIdFilter()},
                 {"--registered", "", "only devices whose program ID has a registered plug-in",
                  OptionTarget::Switch(&HostOptions::registered)},
                 {"--ip", "RANGE",
                  "only devices answering from RANGE: an address, a prefix\n"
                  "(10.1.2.0/24) or the first and last address (10.1.2.10-10.1.2.99)",
                  OptionTarget::Parsed(&HostOptions::ipRange, values::IpRangeText,
                                       "an IPv4 address, a prefix (10.1.2.0/24) or a range (10.1.2.10-10.1.2.99)")},
                 {"--csv", "", "the same columns as CSV: neuron_id,program_id,ip,heard,plugin",
                  OptionTarget::Switch(&HostOptions::csv)},
                 {"--json", "", "one JSON object a node: neuron_id, program_id, ip, heard, plugin",
                  OptionTarget::Switch(&HostOptions::json)},
                 {"--timeout", "MS",
                  "the wait before the question is asked again, 16 to 3072 ms (doubles\n"
                  "each time)",
                  Timeout<HostOptions>()},
                 {"--retries", "N", "how often it is asked again, 0 to 15", Retries<HostOptions>()}},
        },
        {
            .name = "lon commission",
            .usage = "(NEURON_ID --name | --service-pin --name [--yes] [--program-id] [--seconds] | --service-pin "
                     "--names | --plan [--dry-run] [--jobs])",
            .summary = "give a node an address on the host's domain, record it",
            .details = "Gives the node with NEURON_ID (12 hex digits, as 'lon discover' prints them) an address on\n"
                       "the host's domain and records it by NAME in the network store. A node that may have taken\n"
                       "the address without answering there is recorded with its commissioning unconfirmed, and no\n"
                       "other node is given the address; commissioning it again under NAME finishes the work.\n"
                       "\n"
                       "With --service-pin it waits, with a countdown, for the next service-pin message of an\n"
                       "unconfigured device whose program ID has a registered plug-in (or is --program-id), and\n"
                       "commissions that device as NAME (a NEURON_ID takes --name only). With --names FILE (one\n"
                       "name a line; blank lines and lines starting with # are skipped) it goes on: each next\n"
                       "service pin is commissioned under the next name, and each is printed as it happens, so\n"
                       "that one person walks the floor pressing pins. A pin of a configured device, of another\n"
                       "domain or of another kind is heard and said so, but not taken. Ctrl-C stops the wait; a\n"
                       "commission under way finishes first.\n"
                       "\n"
                       "Anyone on the network can send a service pin, and the key travels in clear, so a device\n"
                       "heard by its pin gets the domain's key only when confirmed: on a terminal the command\n"
                       "shows the Neuron ID, program ID and IP heard and asks (a no waits for the pin again);\n"
                       "a script names the device with --yes NEURON_ID, and other pins are not taken. Without\n"
                       "either, the device is commissioned without the key, and the command says to check it\n"
                       "('zr3-host wink NAME') and then give it the key with 'zr3-host lon key push NAME'. Only\n"
                       "pins heard after the wait began, and from --to IP when given, are taken.\n"
                       "\n"
                       "With --plan FILE it commissions a site's devices from a CSV file: a header\n"
                       "name,neuron_id[,subnet,node], then a row a device (subnet and node both given, or both\n"
                       "empty for the next free address; # starts a comment line). The whole plan is checked\n"
                       "first: names, Neuron IDs and addresses given twice, names and addresses in use, devices\n"
                       "that do not answer discovery. Every problem is reported, and then no device is changed.\n"
                       "Rows already commissioned as the plan says are left alone, so a plan can be run again\n"
                       "after a failure. 'zr3-host nodes --csv' writes a store's nodes in the same form.\n"
                       "\n",
            .options = {{"--name", "NAME", "the name to reach the node by (open --node, nv, wink)",
                         OptionTarget::Text(&HostOptions::name)},
                        {"--service-pin", "", "commission the device whose service pin is pressed next",
                         OptionTarget::Switch(&HostOptions::servicePin)},
                        {"--names", "FILE", "with --service-pin: a name for each next device, one a line",
                         OptionTarget::Text(&HostOptions::namesFile)},
                        {"--yes", "NEURON_ID",
                         "with --service-pin --name: take only this device, confirmed, and give\n"
                         "it the domain's key without asking",
                         OptionTarget::Parsed(
                             &HostOptions::confirmedId, lon::NeuronId::Parse,
                             "the Neuron ID of the device to take (12 hex digits, as 'lon discover' prints them)")},
                        {"--program-id", "PROGRAM_ID",
                         "with --service-pin: take devices of this program ID (16 hex digits)\n"
                         "instead of those with a registered plug-in",
                         ProgramIdFilter()},
                        {"--seconds", "N",
                         "with --service-pin: how long to wait for each pin (default 120); with\n"
                         "--plan: how long discovery listens for the plan's devices (default 3)",
                         SecondsTarget()},
                        {"--plan", "FILE", "the site plan to commission", OptionTarget::Text(&HostOptions::plan)},
                        {"--dry-run", "", "with --plan: check the plan and say what would be done, changing nothing",
                         OptionTarget::Switch(&HostOptions::dryRun)},
                        {"--jobs", "K", "with --plan: commission K devices at once (1 to 256)", Jobs<HostOptions>()},
                        {"--subnet", "S",
                         "its subnet, 1 to 255 (default: the host's, or when that is full the next\n"
                         "one with room, which the command names)",
                         Subnet()},
                        {"--node", "N",
                         "its node number, 1 to 127 (default: the next free one, or the one\n"
                         "it is recorded at, its commissioning confirmed or not)",
                         NodeNumber()},
                        {"--to", "IP", "reach it at this IP address", DeviceAddress()},
                        TimeoutForThisRun<HostOptions>(),
                        RetriesForThisRun<HostOptions>()},
            .arguments = {"a NEURON_ID?"},
            .exitStatus = "Exit status: 0 when every name or plan row was commissioned (or already was), 1 when\n"
                          "a commission failed, the plan was refused or the wait ended without a pin, 2 bad usage.\n",
        },
        {
            .name = "lon address",
            .usage = "",
            .summary = "show or set the host's own LonTalk address and timer",
            .details = "Without options prints the host's LonTalk domain, subnet, node and IP address, and the\n"
                       "transmit timer and retries of its transactions; with them sets those given.\n"
                       "\n"
                       "A message that is not answered within the transmit timer is sent again, up to the\n"
                       "retries. To a node that has not answered yet, the first wait is the transmit timer and\n"
                       "each further one doubles it (up to 3072 ms), so that a slow node's first answer arrives\n"
                       "in time. A node's answers then show its round trip, and the host waits a few of those\n"
                       "(16 to 3072 ms) for that node, so that a slow node is slow, not dead, and a quick one is\n"
                       "asked again quickly when a datagram was lost. Defaults: 64 ms, 3 retries (up to 960 ms\n"
                       "for a node's first answer).\n"
                       "\n",
            .options = {{"--domain", "HEX", "the domain ID: 0, 1, 3 or 6 bytes in hex (7F0000)",
                         OptionTarget::Parsed(&HostOptions::domain, lon::Domain::Parse,
                                              "a domain ID of 0, 1, 3 or 6 bytes in hex (7F0000)")
                             .EmptyToo()},
                        {"--subnet", "S", "the host's subnet, 1 to 255", Subnet()},
                        {"--node", "N", "the host's node number, 1 to 127", NodeNumber()},
                        {"--ip", "IP|derived", "the host's IP address, or derived from domain, subnet and node",
                         OptionTarget::Parsed(&HostOptions::ip, values::Ipv4OrDerived, "an IPv4 address or 'derived'")},
                        {"--timeout", "MS", "the transmit timer, 16 to 3072 ms", Timeout<HostOptions>()},
                        {"--retries", "N", "how often a message is repeated, 0 to 15", Retries<HostOptions>()}},
            .notes = "Every command that reaches nodes also takes --timeout MS and --retries N for one run.\n",
        },
        {
            .name = "lon forget",
            .usage = "NODE",
            .summary = "remove a node from the network store",
            .details = "Removes the commissioned node named NODE from the network store; the node itself keeps\n"
                       "its address.\n",
            .arguments = {"a NODE"},
        },
        {
            .name = "lon key",
            .usage = "set --key-file | generate | show | push [NODE]...",
            .summary = "the domain's authentication key",
            .details = "Nodes can take some NV updates only from a sender that proves it knows the domain's\n"
                       "48-bit key. The host keeps one key in the network store, gives it to each node it\n"
                       "commissions, and answers the nodes' challenges with it. The key is never printed, logged\n"
                       "or traced, and never taken on the command line, where other users see it. A key is put\n"
                       "only into a store that no other user can read: the file, its -wal and -journal files and\n"
                       "its folder belong to the user, and give the group and others no access to the files and\n"
                       "no write to the folder (else the command says what to change, and stores nothing).\n"
                       "\n"
                       "  set --key-file FILE\n"
                       "                     keep the key FILE holds (- reads standard input): 12 hex digits,\n"
                       "                     plain or in pairs (01 02 03 04 05 A6)\n"
                       "  generate           make a key from the system's random source and keep it\n"
                       "  show               whether a key is set, and its fingerprint\n"
                       "  push NODE...       give the key to nodes commissioned before it was set, and check that\n"
                       "                     each still answers\n",
            .options = {{"--key-file", "FILE", "with set: the file that holds the key (- for standard input)",
                         OptionTarget::Text(&HostOptions::keyFile)},
                        {"--all", "", "push to every commissioned node", OptionTarget::Switch(&HostOptions::all)},
                        {"--jobs", "K", "push to K nodes at once (1 to 256)", Jobs<HostOptions>()},
                        TimeoutForThisRun<HostOptions>(),
                        RetriesForThisRun<HostOptions>()},
            .arguments = {"an ACTION (set, generate, show or push)", "WORD*?"},
        },
        {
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
        },
        {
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
            .options = {{"--log", "FILE", "the write log to append the update to",
                         OptionTarget::Text(&HostOptions::log)},
                        TimeoutForThisRun<HostOptions>(),
                        RetriesForThisRun<HostOptions>()},
            .arguments = {"a NODE", "INDEX?", "HEX?"},
        },
        {
            .name = "wink",
            .usage = "NODE",
            .summary = "make a node show itself",
            .details = "Asks NODE for its status, then sends it the wink message.\n"
                       "\n",
            .options = {TimeoutForThisRun<HostOptions>(), RetriesForThisRun<HostOptions>()},
            .arguments = {"a NODE"},
        },
        {
            .name = "profile save",
            .usage = "(--node | --simulated) [--partial] [--module] [--timeout] [--retries] FILE",
            .summary = "read a node's configuration into FILE",
            .details = "Reads every editable field of the node through the plug-in and writes them to FILE as a\n"
                       "profile ('-' for standard output). A field whose value a profile could not apply as the\n"
                       "node holds it (a level above 100 %) is named with why; then nothing is written and the\n"
                       "exit status is 1, unless --partial saves the other fields.\n"
                       "\n",
            .options = {{"--node", "NODE", "a commissioned node", OptionTarget::List(&ProfileOptions::nodes)},
                        {"--simulated", "", "the built-in simulated node (it lives only as long as the command)",
                         OptionTarget::Switch(&ProfileOptions::simulated)},
                        {"--partial", "", "save the fields that can be saved when others must be left out",
                         OptionTarget::Switch(&ProfileOptions::partial)},
                        ModuleInstead<ProfileOptions>(),
                        TimeoutForThisRun<ProfileOptions>(),
                        RetriesForThisRun<ProfileOptions>()},
            .arguments = {"a profile FILE"},
            .profileCommand = true,
        },
        {
            .name = "profile diff",
            .usage = "FILE (--node | --all | --simulated)",
            .summary = "compare nodes with a profile",
            .details = "Prints, per node in natural order of their names, each field whose bits differ from FILE.\n"
                       "\n",
            .options = {NodesToWorkOn(),
                        {"--all", "", "every commissioned node", OptionTarget::Switch(&ProfileOptions::all)},
                        {"--simulated", "", "the built-in simulated node",
                         OptionTarget::Switch(&ProfileOptions::simulated)},
                        {"--jobs", "K", "work on K nodes at once (1 to 256)", Jobs<ProfileOptions>()},
                        {"--json", "",
                         "one JSON object a node: node, neuron_id, result (matches, differs,\n"
                         "cannot be read, not read), fields [{field, profile, node}], problem",
                         OptionTarget::Switch(&ProfileOptions::json)},
                        ModuleInstead<ProfileOptions>(),
                        TimeoutForThisRun<ProfileOptions>(),
                        RetriesForThisRun<ProfileOptions>()},
            .arguments = {"a profile FILE"},
            .exitStatus = "Exit status: 0 every node matches the profile, 1 a node differs from it (every node was\n"
                          "read), 2 bad usage, 3 a node could not be read or nothing could be compared (the message\n"
                          "says why).\n",
            .profileCommand = true,
        },
        {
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
            .options = {NodesToWorkOn(),
                        {"--all", "", "every commissioned node", OptionTarget::Switch(&ProfileOptions::all)},
                        {"--simulated", "", "the built-in simulated node",
                         OptionTarget::Switch(&ProfileOptions::simulated)},
                        {"--jobs", "K", "work on K nodes at once (1 to 256)", Jobs<ProfileOptions>()},
                        {"--dry-run", "", "say what would be written, write nothing",
                         OptionTarget::Switch(&ProfileOptions::dryRun)},
                        {"--log", "FILE", "the write log to append each write to",
                         OptionTarget::Text(&ProfileOptions::log)},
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
                        ModuleInstead<ProfileOptions>(),
                        TimeoutForThisRun<ProfileOptions>(),
                        RetriesForThisRun<ProfileOptions>()},
            .arguments = {"a profile FILE"},
            .profileCommand = true,
        },
        {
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
        },
        {
            .name = "help",
            .usage = "[COMMAND]",
            .summary = "this overview, or a command's usage",
            .details = "Prints the overview, or COMMAND's usage. 'zr3-host COMMAND --help' does the same.\n"
                       "\n",
            .options = {{"--commands", "", "the command names, one a line (for shell completion)"}},
            .arguments = {"COMMAND?"},
            .synopsisOptions = false,
        },

    };
    return commands;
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

// Commands whose name is two words share their first word.
constexpr const char* kGroups[] = {"lon", "profile"};

constexpr const char* kStores = "Registry stores:\n"
                                "  The user's store is --registry PATH, else $ZR3_REGISTRY, else\n"
                                "  $XDG_DATA_HOME/zr3-host/registry.db (~/.local/share/zr3-host/registry.db).\n"
                                "  The system store, for every user, is $ZR3_SYSTEM_REGISTRY, else\n"
                                "  /var/lib/zr3/registry.db; the Debian package registers its plug-in there.\n"
                                "  register, unregister and registry use the user's store, or the system store with\n"
                                "  --system. open, run, profile and lon discover look for the plug-in in the user's\n"
                                "  store first, then in the system store, which they only read: a user's own\n"
                                "  registration wins.\n";

constexpr const char* kExitStatus = "Exit status: 0 success, 1 failure, 2 bad usage.\n";
constexpr const char* kOwnExitStatus =
    "'profile diff', 'nodes --check' and 'lon commission' say more; see their help.\n";

bool IsHelpFlag(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

bool IsGroup(const std::string& word)
{
    for (const char* group : kGroups)
        if (word == group)
            return true;
    return false;
}

bool IsCommonOption(const char* word)
{
    return std::strcmp(word, "--registry") == 0 || std::strcmp(word, "--network") == 0;
}

// The value of option in argv, given as "--module m.so" or "--module=m.so".
std::string ValueAfter(int argc, char** argv, const char* option)
{
    const std::string attached = std::string(option) + "=";
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
        if (std::string(argv[i]).rfind(attached, 0) == 0)
            return argv[i] + attached.size();
    }
    return {};
}

// What is wrong with word among help's words: an option help does not take.
std::string HelpOptionProblem(const std::string& word)
{
    if (word.rfind('-', 0) != 0)
        return {};
    std::vector<std::string> names;
    for (const CommandLineOption& option : FindCommandHelp("help")->options)
        names.push_back(option.name);
    if (std::find(names.begin(), names.end(), word) != names.end())
        return {};
    return "'" + ShownToken(word) + "' is not an option of 'help'" + DidYouMean(word, names);
}

// The command or group at argv[first], one or two words; "" when there is none.
std::string CommandAt(int argc, char** argv, int first)
{
    if (first >= argc)
        return {};
    const std::string word = argv[first];
    if (IsGroup(word)) {
        const std::string both = first + 1 < argc ? word + " " + argv[first + 1] : "";
        return FindCommandHelp(both) ? both : word;
    }
    return FindCommandHelp(word) && word != "help" ? word : "";
}

std::string GroupUsage(const std::string& group)
{
    std::string text = "Usage: zr3-host " + group + " COMMAND\n\n";
    for (const CommandHelp& command : Commands())
        if (std::string(command.name).rfind(group + " ", 0) == 0)
            text += std::string("  ") + Synopsis(command) + "\n      " + command.summary + "\n";
    return text + "\nRun 'zr3-host help " + group + " COMMAND' for a command's usage.\n";
}
} // namespace

std::span<const CommandHelp> HostCommands() { return Commands(); }

const std::vector<CommandLineOption>& HostCommonOptions()
{
    static const std::vector<CommandLineOption> options = CommonOptions<HostOptions>();
    return options;
}

std::vector<CommandLineOption> ProfileCommonOptions(const CommandHelp& command)
{
    std::vector<CommandLineOption> taken;
    for (CommandLineOption& option : CommonOptions<ProfileOptions>())
        if (option.name == "--help" || (command.storeOptions && option.TakesValue()))
            taken.push_back(std::move(option));
    return taken;
}

const CommandHelp* FindCommandHelp(const std::string& name)
{
    for (const CommandHelp& command : Commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string Synopsis(const CommandHelp& command)
{
    const std::string usage = SynopsisOf(command.usage, command.options, command.synopsisOptions);
    return command.name + (usage.empty() ? "" : " " + usage);
}

std::string HostOverview()
{
    std::string text = "Usage: zr3-host COMMAND [ARGUMENTS] [OPTIONS]\n"
                       "\n"
                       "Registers the ZR3 room controller plug-in, serves it a node (the built-in simulated\n"
                       "room controller, or one on a LON/IP network), opens its property sheet in a window,\n"
                       "runs the sheet headless from a script with a trace of all node traffic, and brings\n"
                       "nodes to a configuration profile.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandHelp& command : Commands())
        text += std::string("  ") + Synopsis(command) + "\n      " + command.summary + "\n";
    return text + "\nCommon options:\n" + OptionLines(HostCommonOptions(), kMeaningColumn) + "\n" + kStores + "\n" +
        kExitStatus + kOwnExitStatus + "Run 'zr3-host help COMMAND' for a command's usage.\n";
}

std::string CommandUsage(const CommandHelp& command)
{
    return std::string("Usage: zr3-host ") + Synopsis(command) + "\n\n" + command.details +
        OptionLines(command.options, kMeaningColumn) + command.notes + "\n" +
        (command.exitStatus ? command.exitStatus : kExitStatus);
}

std::string CommandSuggestion(const std::string& name)
{
    // An option where a command should be is no slip of a command's name.
    if (name.rfind('-', 0) == 0)
        return "";
    // A first word is compared with first words ("nodes", "lon"), two words with whole names.
    const bool twoWords = name.find(' ') != std::string::npos;
    std::vector<std::string> names;
    for (const CommandHelp& command : Commands()) {
        const std::string known = command.name;
        const std::string compared = twoWords ? known : known.substr(0, known.find(' '));
        if (std::find(names.begin(), names.end(), compared) == names.end())
            names.push_back(compared);
    }
    return DidYouMean(name, names);
}

std::string UsageHint(const std::string& command)
{
    if (const CommandHelp* help = FindCommandHelp(command))
        return std::string("usage: zr3-host ") + Synopsis(*help) + "\nRun 'zr3-host help " + command + "' for more.\n";
    return "Try 'zr3-host --help' for the commands.\n";
}

int CommandStart(int argc, char** argv)
{
    int first = 1;
    while (first < argc && IsCommonOption(CommandLineParser::NameOf(argv[first]).c_str())) {
        const bool attached = std::strchr(argv[first], '=') != nullptr;
        if (!attached && first + 1 >= argc)
            break;
        first += attached ? 1 : 2;
    }
    return first;
}

std::string CommandNamed(int argc, char** argv)
{
    const int first = CommandStart(argc, argv);
    const std::string command = CommandAt(argc, argv, first);
    return FindCommandHelp(command) ? command : "";
}

std::optional<HelpRequest> FindHelpRequest(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            HelpRequest request;
            request.version = true;
            request.module = ValueAfter(argc, argv, "--module");
            request.registry = ValueAfter(argc, argv, "--registry");
            return request;
        }
    if (IsHelpFlag(argv[1]))
        return HelpRequest{};
    if (std::strcmp(argv[1], "help") == 0) {
        HelpRequest request;
        for (int i = 2; i < argc; ++i) {
            if (IsHelpFlag(argv[i])) {
                request.topic = "help";
                return request;
            }
            if (const std::string problem = HelpOptionProblem(argv[i]); !problem.empty()) {
                request.problem = problem;
                return request;
            }
            if (i > 2)
                request.topic += ' ';
            request.topic += argv[i];
        }
        return request;
    }
    const int first = CommandStart(argc, argv);
    const std::string command = CommandAt(argc, argv, first);
    for (int i = first + 1; !command.empty() && i < argc; ++i)
        if (IsHelpFlag(argv[i])) {
            HelpRequest request;
            request.topic = command;
            return request;
        }
    return std::nullopt;
}

int PrintHelp(const std::string& topic, std::ostream& out, std::ostream& err)
{
    if (topic.empty()) {
        out << HostOverview();
        return 0;
    }
    if (topic == "--commands") {
        for (const CommandHelp& command : Commands())
            out << command.name << "\n";
        return 0;
    }
    if (IsGroup(topic)) {
        out << GroupUsage(topic);
        return 0;
    }
    const CommandHelp* command = FindCommandHelp(topic);
    if (command == nullptr) {
        err << "zr3-host: no command '" << ShownToken(topic) << "'" << CommandSuggestion(topic) << "\n"
            << UsageHint("help");
        return 2;
    }
    out << CommandUsage(*command);
    return 0;
}
