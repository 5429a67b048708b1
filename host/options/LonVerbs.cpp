// The LON/IP network: discovering devices, commissioning them, the host's own address and the
// domain's key.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"
#include "host/options/OptionValues.h"

using namespace common_options;

namespace {
namespace values = option_values;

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
// The NEURON_ID of lon commission, kept as given too.
OptionTarget NeuronIdArgument()
{
    return OptionTarget::Into<HostOptions>(
        [](HostOptions& options, const std::string& word) {
            const auto id = lon::NeuronId::Parse(word);
            if (id) {
                options.argument = word;
                options.neuronId = *id;
            }
            return id.has_value();
        },
        [](const std::string& word) {
            return "'" + word + "' is not a Neuron ID: give 12 hex digits, as 'lon discover' prints them";
        });
}

std::string DiscoverProblem(HostOptions& options)
{
    return options.csv && options.json ? "'lon discover' takes --csv or --json, not both" : "";
}

// lon commission takes a NEURON_ID and --name, or --service-pin and --name or --names, or --plan.
std::string PlanProblem(const HostOptions& options)
{
    if (!options.argument.empty() || options.servicePin || options.confirmedId || !options.name.empty() ||
        !options.namesFile.empty() || options.programId || options.subnet || options.nodeNumber || !options.to.empty())
        return "'lon commission --plan' takes every device from the plan: give no NEURON_ID, --service-pin, "
               "--yes, --name, --names, --program-id, --subnet, --node or --to beside it";
    return "";
}

std::string NeuronIdProblem(const HostOptions& options)
{
    const char* pinOnly = !options.namesFile.empty() ? "--names"
        : options.confirmedId                        ? "--yes"
        : options.programId                          ? "--program-id"
        : options.secondsGiven                       ? "--seconds"
                                                     : nullptr;
    if (options.argument.empty())
        return "'lon commission' needs a NEURON_ID, --service-pin to take the device whose service pin is "
               "pressed next, or --plan FILE";
    if (pinOnly)
        return std::string("'") + pinOnly + "' goes with --service-pin, not with a NEURON_ID";
    if (options.name.empty())
        return "'lon commission' needs --name NAME";
    return "";
}

// With --service-pin the wait for each pin is 120 s unless --seconds says otherwise.
std::string ServicePinProblem(HostOptions& options)
{
    if (!options.secondsGiven)
        options.listenMs = 120 * 1000;
    if (!options.argument.empty())
        return "'lon commission' takes a NEURON_ID or --service-pin, not both";
    if (!options.name.empty() && !options.namesFile.empty())
        return "'lon commission --service-pin' takes --name NAME or --names FILE, not both";
    if (options.name.empty() && options.namesFile.empty())
        return "'lon commission --service-pin' needs --name NAME (one device) or --names FILE (one device a line)";
    if (!options.namesFile.empty() && options.confirmedId)
        return "'--yes NEURON_ID' confirms one device: give it with --name NAME, not with --names FILE (a "
               "terminal asks about each device of a names file)";
    if (!options.namesFile.empty() && options.nodeNumber)
        return "'--node' gives one device its node number: with --names, leave it out, and each device takes the "
               "next free node";
    return "";
}

std::string CommissionProblem(HostOptions& options)
{
    if (!options.plan.empty())
        return PlanProblem(options);
    if (options.dryRun || options.jobs != 1)
        return std::string("'lon commission ") + (options.dryRun ? "--dry-run" : "--jobs") + "' goes with --plan FILE";
    return options.servicePin ? ServicePinProblem(options) : NeuronIdProblem(options);
}
} // namespace

CommandHelp LonDiscoverVerb()
{
    return {
        .name = "lon discover",
        .usage = "[--seconds] [--to] [--program-id] [--registered] [--ip] [--csv | --json]",
        .summary = "unconfigured nodes: Neuron ID, program ID, IP, plug-in",
        .details = "Asks the LON/IP network for unconfigured nodes and lists each that answers within the\n"
                   "time, in the order of their Neuron IDs: its Neuron ID, program ID, IP address and the\n"
                   "plug-in registered for it. On a network shared with others, the filters keep the list to\n"
                   "the devices that are yours.\n"
                   "\n",
        .options = {{"--seconds", "N", "how long to listen (decimals such as 0.5 too; default 3)", SecondsTarget()},
                    {"--to", "IP", "ask this device only, where the network does not route multicast", DeviceAddress()},
                    {"--program-id", "PROGRAM_ID", "only devices of this program ID (16 hex digits)",
                     ProgramIdFilter()},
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
        .check = DiscoverProblem,
    };
}

CommandHelp LonCommissionVerb()
{
    return {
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
        .arguments = {{"a NEURON_ID?", NeuronIdArgument()}},
        .check = CommissionProblem,
        .exitStatus = "Exit status: 0 when every name or plan row was commissioned (or already was), 1 when\n"
                      "a commission failed, the plan was refused or the wait ended without a pin, 2 bad usage.\n",
    };
}

CommandHelp LonAddressVerb()
{
    return {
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
    };
}

CommandHelp LonForgetVerb()
{
    return {
        .name = "lon forget",
        .usage = "NODE",
        .summary = "remove a node from the network store",
        .details = "Removes the commissioned node named NODE from the network store; the node itself keeps\n"
                   "its address.\n",
        .arguments = {{"a NODE", OptionTarget::Text(&HostOptions::argument)}},
    };
}

CommandHelp LonKeyVerb()
{
    return {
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
        .arguments = {{"an ACTION (set, generate, show or push)", OptionTarget::Text(&HostOptions::argument)},
                      {"WORD*?", OptionTarget::List(&HostOptions::words)}},
    };
}
