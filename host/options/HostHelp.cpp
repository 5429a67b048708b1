#include "host/options/HostHelp.h"

#include "platform/text/MessageText.h"

#include <cstring>
#include <vector>

namespace {
constexpr CommandHelp kCommands[] = {
    {"register", "register [MODULE] [--system] [--registry PATH]", "self-register a plug-in module",
     "Loads MODULE and calls its DllRegisterServer, which records its classes with the module's\n"
     "absolute path, all in one registry transaction. A module not marked self-registering\n"
     "(OLESelfRegister) is refused. Without MODULE: the module installed with zr3-host\n"
     "(PREFIX/lib/zr3/ZR3_6a.so beside PREFIX/bin/zr3-host, or ZR3_6a.so beside zr3-host in a\n"
     "build tree).\n"
     "\n"
     "  --system           register for every user, in the system store (as root)\n"
     "  --registry PATH    the user's store to register in\n"},
    {"unregister", "unregister [MODULE] [--system] [--registry PATH]", "take a module's registration away",
     "Loads MODULE and calls its DllUnregisterServer. Without MODULE: the module installed\n"
     "with zr3-host, as for register.\n"
     "\n"
     "  --system           from the system store (as root)\n"
     "  --registry PATH    the user's store\n"},
    {"open",
     "open [--module MODULE] [--node NODE] [--configure] [--snapshot DIR] [--trace FILE] [--log FILE] "
     "[--timeout MS] [--retries N] [--registry PATH]",
     "open the sheet in a window on the node",
     "Shows the host window with the node and the plug-in's control; double-click the control\n"
     "or press \"Configure...\" to open the property sheet. Ctrl+Q quits. Without --node, the\n"
     "node is the built-in simulated room controller. Without --module, the plug-in registered\n"
     "for the node's program ID is used. Without a display it says so; --snapshot needs none.\n"
     "\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --node NODE        a commissioned node, by its name in the network store\n"
     "  --configure        open the property sheet at once\n"
     "  --snapshot DIR     render the host window, every page and the About box to PNG\n"
     "                     files in DIR, then quit (works with QT_QPA_PLATFORM=offscreen)\n"
     "  --trace FILE       write the node traffic, message boxes and where each dialog\n"
     "                     and its controls lie on the screen to FILE, as JSON Lines\n"
     "  --log FILE         the write log to append each NV write to\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"
     "  --registry PATH    the user's store to find the plug-in in\n"},
    {"run",
     "run SCRIPT [--module MODULE] [--node NODE] [--trace FILE] [--pages] [--log FILE] [--timeout MS] [--retries N] "
     "[--registry PATH]",
     "run the sheet headless, driven by SCRIPT",
     "Runs SCRIPT against the sheet on the node, on a virtual clock, and writes a trace of all\n"
     "node traffic as JSON Lines to standard output. A script error names its line and gives\n"
     "exit status 1. So does a run in which a read or write of the node failed: the trace is\n"
     "still written whole, and standard error says how many failed and why (for a network\n"
     "node, mostly that it does not answer). With --node, a script's 'node ...' commands are\n"
     "refused.\n"
     "\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --node NODE        a commissioned node instead of the built-in simulated one\n"
     "  --trace FILE       write the trace to FILE instead\n"
     "  --pages            print each dump readably (group, label, value, unit)\n"
     "  --log FILE         the write log to append each NV write to\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"
     "  --registry PATH    the user's store to find the plug-in in\n"},
    {"registry", "registry [--system] [--registry PATH]", "print a registry store as a REGEDIT4-style listing",
     "Prints the user's registry store, or the system store.\n"
     "\n"
     "  --system           the system store\n"
     "  --registry PATH    the user's store to print\n"},
    {"lon discover",
     "lon discover [--seconds N] [--to IP] [--program-id PROGRAM_ID] [--registered] [--ip RANGE] [--csv | --json] "
     "[--timeout MS] [--retries N]",
     "unconfigured nodes: Neuron ID, program ID, IP, plug-in",
     "Asks the LON/IP network for unconfigured nodes and lists each that answers within the\n"
     "time, in the order of their Neuron IDs: its Neuron ID, program ID, IP address and the\n"
     "plug-in registered for it. On a network shared with others, the filters keep the list to\n"
     "the devices that are yours.\n"
     "\n"
     "  --seconds N        how long to listen (decimals such as 0.5 too; default 3)\n"
     "  --to IP            ask this device only, where the network does not route multicast\n"
     "  --program-id PROGRAM_ID\n"
     "                     only devices of this program ID (16 hex digits)\n"
     "  --registered       only devices whose program ID has a registered plug-in\n"
     "  --ip RANGE         only devices answering from RANGE: an address, a prefix\n"
     "                     (10.1.2.0/24) or the first and last address (10.1.2.10-10.1.2.99)\n"
     "  --csv              the same columns as CSV: neuron_id,program_id,ip,heard,plugin\n"
     "  --json             one JSON object a node: neuron_id, program_id, ip, heard, plugin\n"
     "  --timeout MS       the wait before the question is asked again, 16 to 3072 ms (doubles\n"
     "                     each time)\n"
     "  --retries N        how often it is asked again, 0 to 15\n"},
    {"lon commission",
     "lon commission (NEURON_ID --name NAME | --service-pin --name NAME [--program-id PROGRAM_ID] [--seconds N] "
     "| --service-pin --names FILE | --plan FILE [--dry-run] [--jobs K]) [--subnet S] [--node N] [--to IP] "
     "[--timeout MS] [--retries N]",
     "give a node an address on the host's domain, record it",
     "Gives the node with NEURON_ID (12 hex digits, as 'lon discover' prints them) an address on\n"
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
     "With --plan FILE it commissions a site's devices from a CSV file: a header\n"
     "name,neuron_id[,subnet,node], then a row a device (subnet and node both given, or both\n"
     "empty for the next free address; # starts a comment line). The whole plan is checked\n"
     "first: names, Neuron IDs and addresses given twice, names and addresses in use, devices\n"
     "that do not answer discovery. Every problem is reported, and then no device is changed.\n"
     "Rows already commissioned as the plan says are left alone, so a plan can be run again\n"
     "after a failure. 'zr3-host nodes --csv' writes a store's nodes in the same form.\n"
     "\n"
     "  --name NAME        the name to reach the node by (open --node, nv, wink)\n"
     "  --service-pin      commission the device whose service pin is pressed next\n"
     "  --names FILE       with --service-pin: a name for each next device, one a line\n"
     "  --program-id PROGRAM_ID\n"
     "                     with --service-pin: take devices of this program ID (16 hex digits)\n"
     "                     instead of those with a registered plug-in\n"
     "  --seconds N        with --service-pin: how long to wait for each pin (default 120); with\n"
     "                     --plan: how long discovery listens for the plan's devices (default 3)\n"
     "  --plan FILE        the site plan to commission\n"
     "  --dry-run          with --plan: check the plan and say what would be done, changing nothing\n"
     "  --jobs K           with --plan: commission K devices at once (1 to 256)\n"
     "  --subnet S         its subnet, 1 to 255 (default: the host's, or when that is full the next\n"
     "                     one with room, which the command names)\n"
     "  --node N           its node number, 1 to 127 (default: the next free one, or the one\n"
     "                     kept for it while its commissioning is unconfirmed)\n"
     "  --to IP            reach it at this IP address\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n",
     "Exit status: 0 when every name or plan row was commissioned, 1 when a commission failed,\n"
     "the plan was refused or the wait ended without a pin, 2 bad usage.\n"},
    {"lon address", "lon address [--domain HEX] [--subnet S] [--node N] [--ip IP|derived] [--timeout MS] [--retries N]",
     "show or set the host's own LonTalk address and timer",
     "Without options prints the host's LonTalk domain, subnet, node and IP address, and the\n"
     "transmit timer and retries of its transactions; with them sets those given.\n"
     "\n"
     "A message that is not answered within the transmit timer is sent again, up to the\n"
     "retries. To a node that has not answered yet, the first wait is the transmit timer and\n"
     "each further one doubles it (up to 3072 ms), so that a slow node's first answer arrives\n"
     "in time. A node's answers then show its round trip, and the host waits a few of those\n"
     "(16 to 3072 ms) for that node, so that a slow node is slow, not dead, and a quick one is\n"
     "asked again quickly when a datagram was lost. Defaults: 64 ms, 3 retries (up to 960 ms\n"
     "for a node's first answer).\n"
     "\n"
     "  --domain HEX       the domain ID: 0, 1, 3 or 6 bytes in hex (7F0000)\n"
     "  --subnet S         the host's subnet, 1 to 255\n"
     "  --node N           the host's node number, 1 to 127\n"
     "  --ip IP|derived    the host's IP address, or derived from domain, subnet and node\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms\n"
     "  --retries N        how often a message is repeated, 0 to 15\n"
     "Every command that reaches nodes also takes --timeout MS and --retries N for one run.\n"},
    {"lon forget", "lon forget NODE", "remove a node from the network store",
     "Removes the commissioned node named NODE from the network store; the node itself keeps\n"
     "its address.\n"},
    {"lon key", "lon key set HEX | generate | show | push [NODE]... [--all] [--jobs K] [--timeout MS] [--retries N]",
     "the domain's authentication key",
     "Nodes can take some NV updates only from a sender that proves it knows the domain's\n"
     "48-bit key. The host keeps one key in the network store (readable by its owner alone),\n"
     "gives it to each node it commissions, and answers the nodes' challenges with it. The key\n"
     "is never printed, logged or traced.\n"
     "\n"
     "  set HEX            keep this key: 12 hex digits, plain or in pairs (01 02 03 04 05 A6)\n"
     "  generate           make a key from the system's random source and keep it\n"
     "  show               whether a key is set, and its fingerprint\n"
     "  push NODE...       give the key to nodes commissioned before it was set, and check that\n"
     "                     each still answers\n"
     "  --all              push to every commissioned node\n"
     "  --jobs K           push to K nodes at once (1 to 256)\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"},
    {"nodes", "nodes [--check] [--names | --csv | --json] [--timeout MS] [--retries N]", "the commissioned nodes",
     "Lists the nodes in the network store, in natural order of their names (room-2 before\n"
     "room-10): name, Neuron ID, address, IP and state (commissioned, or unconfirmed: the node\n"
     "may hold its address but was not seen there).\n"
     "\n"
     "  --check            ask each whether it answers\n"
     "  --names            only their names, one a line (for shell completion)\n"
     "  --csv              a site plan of them (name,neuron_id,subnet,node), as\n"
     "                     'lon commission --plan' reads it\n"
     "  --json             one JSON object a node: name, neuron_id, program_id, subnet_node,\n"
     "                     ip, state and (with --check) answers\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n",
     "Exit status: 0 success (with --check: every node answers), 1 failure or (with --check) a\n"
     "node that does not answer, 2 bad usage.\n"},
    {"nv", "nv NODE [INDEX|NAME [HEX]] [--log FILE] [--timeout MS] [--retries N]",
     "list a node's NVs, fetch one, or update it (then read it back)",
     "Without INDEX, fetches every NV the node's plug-in knows and lists its index, name,\n"
     "direction, bytes in hex, what the pages show for it and on which page. With INDEX (0 to\n"
     "4095) or NAME (as the list gives it, in any case: nviZone1MaintainedLux), fetches that NV\n"
     "and prints its bytes in hex; with HEX (two digits a byte: 00C8, or in pairs \"00 C8\")\n"
     "updates it to those bytes and reads it back. A name, or an index beyond the node's NVs,\n"
     "is checked against the plug-in registered for the node's program ID before anything is\n"
     "sent.\n"
     "\n"
     "  --log FILE         the write log to append the update to\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"},
    {"wink", "wink NODE [--timeout MS] [--retries N]", "make a node show itself",
     "Asks NODE for its status, then sends it the wink message.\n"
     "\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"},
    {"profile save", "profile save (--node NODE | --simulated) [--module MODULE] [--timeout MS] [--retries N] FILE",
     "read a node's configuration into FILE",
     "Reads every editable field of the node through the plug-in and writes them to FILE as a\n"
     "profile ('-' for standard output).\n"
     "\n"
     "  --node NODE        a commissioned node\n"
     "  --simulated        the built-in simulated node (it lives only as long as the command)\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"},
    {"profile diff",
     "profile diff FILE (--node NODE... | --all | --simulated) [--jobs K] [--json] [--module MODULE] "
     "[--timeout MS] [--retries N]",
     "compare nodes with a profile",
     "Prints, per node in natural order of their names, each field whose bits differ from FILE.\n"
     "\n"
     "  --node NODE        a commissioned node; repeat for more\n"
     "  --all              every commissioned node\n"
     "  --simulated        the built-in simulated node\n"
     "  --jobs K           work on K nodes at once (1 to 256)\n"
     "  --json             one JSON object a node: node, neuron_id, result (matches, differs,\n"
     "                     cannot be read, not read), fields [{field, profile, node}], problem\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n",
     "Exit status: 0 every node matches the profile, 1 a node differs from it (every node was\n"
     "read), 2 bad usage, 3 a node could not be read or nothing could be compared (the message\n"
     "says why).\n"},
    {"profile apply",
     "profile apply FILE (--node NODE... | --all | --simulated) [--jobs K] [--dry-run] [--log FILE] "
     "[--resume] [--table | --json] [--module MODULE] [--timeout MS] [--retries N]",
     "write a profile's differing NVs to nodes",
     "Writes only the NVs of each node that differ from FILE, then reads them back; a failing\n"
     "node does not stop the others. A call the node leaves unanswered is made again at once\n"
     "while the node answers its other calls (a datagram was lost), else up to twice more a\n"
     "second apart. Ctrl-C lets each job finish its node, then stops.\n"
     "On a terminal a progress bar shows the nodes done and the time left, then a table of\n"
     "every node (the failed ones first) cut to the terminal's width; elsewhere a line per node\n"
     "as it finishes. The summary names the failed nodes and the command that retries them.\n"
     "\n"
     "  --node NODE        a commissioned node; repeat for more\n"
     "  --all              every commissioned node\n"
     "  --simulated        the built-in simulated node\n"
     "  --jobs K           work on K nodes at once (1 to 256)\n"
     "  --dry-run          say what would be written, write nothing\n"
     "  --log FILE         the write log to append each write to\n"
     "  --resume           skip the nodes the write log shows already brought to this profile,\n"
     "                     when a read finds them still there\n"
     "  --table            the table also when the output is no terminal\n"
     "  --json             one JSON object a node as it finishes: node, neuron_id, result,\n"
     "                     fields, problem (when it failed); no summary\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --timeout MS       the transmit timer, 16 to 3072 ms, for this run (default: 'lon address')\n"
     "  --retries N        how often a message is repeated, 0 to 15, for this run\n"},
    {"log", "log [--node NODE] [--since TIME] [--log FILE]", "the write log of every NV write the host made",
     "Prints the write log readably ($XDG_STATE_HOME/zr3-host/writes.jsonl, else\n"
     "~/.local/state/zr3-host/writes.jsonl).\n"
     "\n"
     "  --node NODE        only this node's writes (its name in any case)\n"
     "  --since TIME       only writes since TIME: UTC 2025-03-01 or 2025-03-01T10:15[:02],\n"
     "                     or an age such as 30m, 2h, 7d\n"
     "  --log FILE         this write log instead\n"},
    {"help", "help [COMMAND]", "this overview, or a command's usage",
     "Prints the overview, or COMMAND's usage. 'zr3-host COMMAND --help' does the same.\n"
     "\n"
     "  --commands         the command names, one a line (for shell completion)\n"},
};

// Commands whose name is two words share their first word.
constexpr const char* kGroups[] = {"lon", "profile"};

constexpr const char* kCommonOptions =
    "Common options:\n"
    "  --registry PATH    the user's registry store\n"
    "  --network PATH     the network store: the host's LonTalk address and the commissioned\n"
    "                     nodes ($ZR3_NETWORK, else $XDG_DATA_HOME/zr3-host/network.db)\n"
    "  --help             usage of zr3-host, or of the command it follows\n"
    "  --version          the versions of zr3-host and of the plug-in module\n";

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

std::string ValueAfter(int argc, char** argv, const char* option)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return {};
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
    for (const CommandHelp& command : kCommands)
        if (std::string(command.name).rfind(group + " ", 0) == 0)
            text += std::string("  ") + command.synopsis + "\n      " + command.summary + "\n";
    return text + "\nRun 'zr3-host help " + group + " COMMAND' for a command's usage.\n";
}
} // namespace

std::span<const CommandHelp> HostCommands() { return kCommands; }

const CommandHelp* FindCommandHelp(const std::string& name)
{
    for (const CommandHelp& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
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
    for (const CommandHelp& command : kCommands)
        text += std::string("  ") + command.synopsis + "\n      " + command.summary + "\n";
    return text + "\n" + kCommonOptions + "\n" + kStores + "\n" + kExitStatus + kOwnExitStatus +
        "Run 'zr3-host help COMMAND' for a command's usage.\n";
}

std::string CommandUsage(const CommandHelp& command)
{
    return std::string("Usage: zr3-host ") + command.synopsis + "\n\n" + command.details + "\n" +
        (command.exitStatus ? command.exitStatus : kExitStatus);
}

std::string UsageHint(const std::string& command)
{
    if (const CommandHelp* help = FindCommandHelp(command))
        return std::string("usage: zr3-host ") + help->synopsis + "\nRun 'zr3-host help " + command + "' for more.\n";
    return "Try 'zr3-host --help' for the commands.\n";
}

std::string CommandNamed(int argc, char** argv)
{
    int first = 1;
    while (first + 1 < argc && IsCommonOption(argv[first]))
        first += 2;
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
            if (i > 2)
                request.topic += ' ';
            request.topic += argv[i];
        }
        return request;
    }
    int first = 1;
    while (first + 1 < argc && IsCommonOption(argv[first]))
        first += 2;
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
        for (const CommandHelp& command : kCommands)
            out << command.name << "\n";
        return 0;
    }
    if (IsGroup(topic)) {
        out << GroupUsage(topic);
        return 0;
    }
    const CommandHelp* command = FindCommandHelp(topic);
    if (command == nullptr) {
        err << "zr3-host: no command '" << ShownToken(topic) << "'\n" << UsageHint("help");
        return 2;
    }
    out << CommandUsage(*command);
    return 0;
}
