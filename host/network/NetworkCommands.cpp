#include "host/network/NetworkCommands.h"

#include "host/base/FoldedCase.h"
#include "host/base/Hex.h"
#include "host/base/UserText.h"
#include "host/hosting/PluginLocator.h"
#include "host/hosting/PluginModule.h"
#include "host/hosting/PluginNodeVariables.h"
#include "host/hosting/RegistryStores.h"
#include "host/listing/TableRenderer.h"
#include "host/lon/LonNode.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkLocation.h"
#include "host/network/DeviceListing.h"
#include "host/network/NodeCommissioner.h"
#include "host/network/NodeListing.h"
#include "host/network/NodeWink.h"
#include "host/network/PlanCommands.h"
#include "host/network/ServicePinCommissioning.h"
#include "host/network/SitePlan.h"
#include "host/options/IpRange.h"
#include "host/profile/InterruptStop.h"
#include "host/writelog/WriteLog.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

void Warn(const std::string& message) { std::cerr << "zr3-host: warning: " << message << "\n"; }

// The listing in the form the options ask for, on standard output; text fits the terminal.
void PrintListing(const ResultTable& table, const HostOptions& options)
{
    const TableFormat format = options.json ? TableFormat::JsonLines
        : options.csv                       ? TableFormat::Csv
                                            : TableFormat::Text;
    std::cout << TableRenderer::Rendered(table, format, TableRenderer::StandardOutputColumns());
}

std::string SecondsText(int ms)
{
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

// The store, the host's address and a connection on it, for the commands that reach the network.
struct Network {
    std::unique_ptr<NetworkStore> store;
    HostLonAddress host;
    std::unique_ptr<NetworkConnection> connection;
};

// Commands that only look at the store neither create nor initialise it.
enum class StoreUse { Look, Change };

// Opens the connection on the host's address.
Expected<void> ConnectHost(Network& network)
{
    network.connection = TRY(NetworkConnection::Open(network.host));
    return {};
}

// Joins the broadcast group on the open connection.
Expected<void> HearBroadcasts(Network& network) { return network.connection->JoinBroadcastGroup(); }

Expected<Network> OpenNetwork(const HostOptions& options, bool connect = true, StoreUse use = StoreUse::Look)
{
    Network network;
    network.store = TRY(use == StoreUse::Change ? OpenNetworkStoreToChange(options) : OpenNetworkStore(options));
    const HostLonAddress host = TRY(network.store->HostAddress());
    network.host = host;
    network.host.transactions = TransactionSettingsFor(options, host.transactions);
    if (connect)
        TRY(ConnectHost(network));
    return network;
}

// A commissioned node and where it is reached.
struct ResolvedNode {
    CommissionedNode node;
    lon::NodeAddress address;
};

// The node of that name and where it is reached.
Expected<ResolvedNode> ResolveNode(const Network& network, const std::string& name)
{
    ResolvedNode resolved{TRY(network.store->NamedNode(name)), {}};
    const CommissionedNode& node = resolved.node;
    const auto derived = lon::NodeAddress::Derived(network.host.domain, static_cast<std::uint8_t>(node.subnet),
                                                   static_cast<std::uint8_t>(node.node));
    if (!derived)
        return Unexpected{lon::NodeAddress::NotDerivedText(network.host.domain, Quoted(name)) + "."};
    resolved.address = *derived;
    return resolved;
}

// The store and the named node (for the network's commands on one node)...
struct NetworkForNode {
    Network network;
    ResolvedNode named;
};

// ...in that order, and then a connection when asked for, so that a bad name opens no socket.
Expected<NetworkForNode> OpenForNode(const HostOptions& options, bool connect)
{
    NetworkForNode opened{TRY(OpenNetwork(options, false)), {}};
    opened.named = TRY(ResolveNode(opened.network, options.argument));
    if (connect)
        TRY(ConnectHost(opened.network));
    return opened;
}

std::string NodeText(const CommissionedNode& node, const lon::NodeAddress& address)
{
    return Quoted(node.name) + " (" + address.ip.Text() + ")";
}

// "ZR3_6a.so" from the user's store or the system store, or why there is none.
// The file name of the plug-in registered for programId; nothing when none is, or the registry
// could not be read.
std::optional<std::string> PluginFor(const HostOptions& options, const lon::ProgramId& programId, bool registryOpen)
{
    if (!registryOpen)
        return std::nullopt;
    const auto location = FindPluginInStores(options, programId.Text());
    if (!location)
        return std::nullopt;
    const std::string& path = location->modulePath;
    return path.substr(path.find_last_of('/') + 1);
}

std::string HostAddressText(const HostLonAddress& host)
{
    const std::string domain = host.domain.Length() == 0 ? "(length 0)" : host.domain.Text();
    const auto ip = host.SendingIp();
    return "domain " + domain + ", " + AddressText(host.subnet, host.node) + ", sends from " +
        (ip ? ip->Text() : std::string("(no address)")) +
        (host.ip ? " (arbitrary source: not its derived address)" : " (its derived address)");
}

// Why the host cannot send from ip: no interface of this machine has that address. Empty when
// it can.
std::string UnusableIpProblem(const lon::Ipv4& ip)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no socket can be opened to try it: ") + std::strerror(errno);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip.HostOrder());
    address.sin_port = 0;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int bindError = errno;
    close(fd);
    if (bound)
        return {};
    return ip.Text() + " cannot be used here (" + std::strerror(bindError) +
        "): no interface of this machine has that address. Add it first (ip addr add " + ip.Text() +
        "/24 dev IFACE, as root), or give one this machine has, or 'derived'.";
}

std::string TimerText(const lon::TransactionSettings& settings)
{
    return "transmit timer " + std::to_string(settings.transmitTimer.count()) + " ms, " +
        std::to_string(settings.retries) + (settings.retries == 1 ? " retry" : " retries") +
        " (each wait doubles until a node's answers show its round trip, which then sets its timer)";
}

} // namespace

namespace {
using StoreOpener = Expected<std::unique_ptr<NetworkStore>> (*)(const std::string& path);

Expected<std::unique_ptr<NetworkStore>> OpenNetworkStoreWith(const HostOptions& options, StoreOpener open)
{
    const auto path = NetworkStorePath(options.network);
    if (!path)
        return Unexpected{path.Error()};
    return open(*path);
}
} // namespace

Expected<std::unique_ptr<NetworkStore>> OpenNetworkStore(const HostOptions& options)
{
    return OpenNetworkStoreWith(options, NetworkStore::OpenWithoutCreating);
}

Expected<std::unique_ptr<NetworkStore>> OpenNetworkStoreToChange(const HostOptions& options)
{
    return OpenNetworkStoreWith(options, NetworkStore::Open);
}

int DiscoverNodes(const HostOptions& options)
{
    const auto to = options.to.empty() ? std::nullopt : lon::Ipv4::Parse(options.to);
    auto opened = OpenNetwork(options);
    if (!opened)
        return Failure(opened.Failure());
    Network network = std::move(*opened);
    if (const auto heard = to ? Expected<void>() : HearBroadcasts(network); !heard)
        return Failure(heard.Failure());
    auto found = network.connection->Client().Discover(lon::Milliseconds{options.listenMs}, to);
    std::sort(found.begin(), found.end(), [](const lon::DiscoveredNode& a, const lon::DiscoveredNode& b) {
        return a.identity.neuronId < b.identity.neuronId;
    });
    const auto registry = CheckRegistryReadable(options);
    const bool registryOpen = registry.HasValue();
    if (!registryOpen)
        Warn("cannot tell which plug-ins are registered: " + registry.Error());
    if (options.registered && !registryOpen)
        return Failure("--registered needs the registry store to tell which plug-ins are registered.");
    const std::optional<IpRange> range = options.ipRange.empty() ? std::nullopt : IpRange::Parse(options.ipRange);
    DeviceListing listing;
    std::map<lon::ProgramId, std::optional<std::string>> plugIns; // a site has many nodes of few kinds
    for (const lon::DiscoveredNode& node : found) {
        if ((options.programId && node.identity.programId != *options.programId) ||
            (range && !range->Contains(node.ip)))
            continue;
        auto plugIn = plugIns.find(node.identity.programId);
        if (plugIn == plugIns.end())
            plugIn = plugIns.emplace(node.identity.programId, PluginFor(options, node.identity.programId, registryOpen))
                         .first;
        if (options.registered && !plugIn->second)
            continue;
        listing.devices.push_back({node, plugIn->second.value_or(registryOpen ? "none registered" : "unknown")});
    }
    if (options.json || options.csv || !listing.devices.empty())
        PrintListing(listing.Table(), options);
    else
        std::cout << "no unconfigured node" << (found.empty() ? "" : " of those asked for") << " answered within "
                  << SecondsText(options.listenMs)
                  << (to ? " at " + to->Text() : std::string(" on the domain broadcast"))
                  << ". Check that nodes are on the network and not yet commissioned"
                  << (to ? "" : "; without multicast routing, ask one node with --to IP") << ".\n";
    return 0;
}

namespace {
// Which kinds of device a service-pin commission takes: the program ID given, else those with
// a registered plug-in (looked up once for each program ID heard).
Expected<ServicePinCommissioning::KindCheck> KindCheckFor(const HostOptions& options)
{
    if (options.programId)
        return ServicePinCommissioning::KindCheck([wanted = *options.programId](const lon::ProgramId& programId) {
            return programId == wanted ? std::string() : "its program ID is not " + wanted.Text() + " (--program-id).";
        });
    const auto registry = CheckRegistryReadable(options);
    if (!registry.HasValue())
        return Unexpected{"cannot tell which plug-ins are registered: " + registry.Error() +
                              " Give --program-id ID to take the devices of one program ID.",
                          registry.Kind()};
    auto known = std::make_shared<std::map<lon::ProgramId, std::string>>();
    return ServicePinCommissioning::KindCheck([&options, known](const lon::ProgramId& programId) {
        auto found = known->find(programId);
        if (found == known->end()) {
            const bool registered = FindPluginInStores(options, programId.Text()).HasValue();
            const std::string why = registered ? std::string()
                                               : "no plug-in is registered for its program ID; register one, or "
                                                 "give --program-id " +
                    lon::PlainHex(programId.bytes) + ".";
            found = known->emplace(programId, why).first;
        }
        return found->second;
    });
}

// A line from the terminal on standard input: y or yes (in any case) is a yes; anything else,
// its end or Ctrl-C (stop) a no. A terminal hands over whole lines, so once poll says there is
// input, the line is there.
bool AskOnTerminal(const std::string& question, const std::atomic<bool>& stop)
{
    std::cout << question << std::flush;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!stop && poll(&input, 1, 200) == 0) {
    }
    std::string line;
    if (stop || !std::getline(std::cin, line)) {
        std::cout << "\n";
        return false;
    }
    const std::string answer = FoldedCase(line);
    return answer == "y" || answer == "yes";
}

int CommissionByServicePin(const HostOptions& options)
{
    ServicePinCommissioning::Settings settings;
    if (options.namesFile.empty())
        settings.names.push_back(options.name);
    else if (auto names = ServicePinCommissioning::ReadNames(options.namesFile))
        settings.names = std::move(*names);
    else
        return Failure(names.Failure());
    settings.subnet = options.subnet;
    settings.node = options.nodeNumber;
    settings.to = options.to.empty() ? std::nullopt : lon::Ipv4::Parse(options.to);
    settings.wait = lon::Milliseconds{options.listenMs};
    settings.confirmedId = options.confirmedId;
    const InterruptStop stop;
    // Only the terminal's foreground job may read it: a job in the background would be stopped.
    if (isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp())
        settings.ask = [&stop](const std::string& question) { return AskOnTerminal(question, stop.Flag()); };
    auto opened = OpenNetwork(options, false, StoreUse::Change);
    if (!opened)
        return Failure(opened.Failure());
    Network network = std::move(*opened);
    auto kind = KindCheckFor(options);
    if (!kind)
        return Failure(kind.Failure());
    settings.kind = std::move(*kind);
    ServicePinCommissioning commissioning(*network.store, network.host, std::move(settings), std::cout, std::cerr,
                                          isatty(STDOUT_FILENO) == 1);
    if (const auto free = commissioning.NamesFree(); !free)
        return Failure(free.Failure());
    // Service pins are broadcasts: only the group hears them.
    if (const auto connected = ConnectHost(network); !connected)
        return Failure(connected.Failure());
    if (const auto heard = HearBroadcasts(network); !heard)
        return Failure(heard.Failure());
    return commissioning.Run(network.connection->Client(), network.connection->Clock(), stop.Flag());
}
} // namespace

int CommissionNode(const HostOptions& options)
{
    if (!options.plan.empty())
        return CommissionPlan(options);
    if (options.servicePin)
        return CommissionByServicePin(options);
    auto opened = OpenNetwork(options, false, StoreUse::Change);
    if (!opened)
        return Failure(opened.Failure());
    Network network = std::move(*opened);
    const auto to = options.to.empty() ? std::nullopt : lon::Ipv4::Parse(options.to);
    NodeCommissioner commissioner(*network.store, network.host);
    if (const auto planned =
            commissioner.Plan({options.name, options.neuronId, options.subnet, options.nodeNumber, to});
        !planned)
        return Failure(planned.Failure());
    if (!commissioner.AddressNote().empty())
        std::cout << commissioner.AddressNote() << "\n";
    if (const auto connected = ConnectHost(network); !connected)
        return Failure(connected.Failure());
    if (const auto heard = to ? Expected<void>() : HearBroadcasts(network); !heard)
        return Failure(heard.Failure());
    const auto outcome = commissioner.Commission(network.connection->Client(), network.connection->Clock());
    for (const std::string& warning : outcome.warnings)
        Warn(warning);
    if (outcome.result == NodeCommissioner::Result::AlreadyDone) {
        std::cout << outcome.message << "\n";
        return 0;
    }
    if (outcome.result != NodeCommissioner::Result::Commissioned)
        return Failure(outcome.message);
    const CommissionedNode& node = outcome.node;
    std::cout << "commissioned " << Quoted(node.name) << ": Neuron ID " << lon::PlainHex(node.neuronId.bytes)
              << ", program ID " << node.programId.Text() << ", " << AddressText(node.subnet, node.node) << " ("
              << outcome.ip.Text() << ")\n";
    return 0;
}

int HostAddressCommand(const HostOptions& options)
{
    const std::optional<lon::Ipv4> ip = options.ip ? lon::Ipv4::Parse(*options.ip) : std::nullopt;
    // Every later command would fail to send from an address this machine does not have.
    if (const std::string problem = ip ? UnusableIpProblem(*ip) : ""; !problem.empty())
        return Failure("the host's address was not changed: " + problem);
    const bool changing = options.domain || options.subnet || options.nodeNumber || options.ip;
    auto opened = OpenNetwork(options, false, changing ? StoreUse::Change : StoreUse::Look);
    if (!opened)
        return Failure(opened.Failure());
    Network network = std::move(*opened);
    if (changing) {
        HostLonAddress changed = network.host;
        changed.domain = options.domain.value_or(changed.domain);
        changed.subnet = options.subnet.value_or(changed.subnet);
        changed.node = options.nodeNumber.value_or(changed.node);
        if (options.ip)
            changed.ip = ip;
        const auto changedAddress = network.store->SetHostAddress(changed);
        if (!changedAddress)
            return Failure("the host's address was not changed: " + changedAddress.Error());
        network.host = changed;
    }
    if (options.timeoutMs || options.retries) {
        const auto changedSettings = network.store->SetTransactionSettings(network.host.transactions);
        if (!changedSettings)
            return Failure("the transmit timer and retries were not changed: " + changedSettings.Error());
    }
    std::cout << "host: " << HostAddressText(network.host) << "\n";
    std::cout << "timer: " << TimerText(network.host.transactions) << "\n";
    return 0;
}

Expected<std::string> ForgetNodeNamed(NetworkStore& store, const std::string& name)
{
    TRY(store.RemoveNode(name));
    return "forgot " + Quoted(name) + "; the node keeps its address until it is commissioned again or reset.";
}

int ForgetNode(const HostOptions& options)
{
    const auto store = OpenNetworkStore(options);
    if (!store)
        return Failure(store.Failure());
    const auto forgotten = ForgetNodeNamed(**store, options.argument);
    if (!forgotten)
        return Failure(forgotten.Failure());
    std::cout << *forgotten << "\n";
    return 0;
}

namespace {
int PrintSitePlan(const std::vector<CommissionedNode>& nodes)
{
    std::vector<SitePlanRow> rows;
    for (const CommissionedNode& node : nodes)
        rows.push_back({0, node.name, node.neuronId, node.subnet, node.node});
    std::cout << SitePlan::Text(rows);
    return 0;
}
} // namespace

int ListNodes(const HostOptions& options)
{
    auto opened = OpenNetwork(options, options.check && !options.namesOnly);
    if (!opened)
        return Failure(opened.Failure());
    Network network = std::move(*opened);
    if (const auto checked = options.check ? network.store->CheckNodeIndexes() : Expected<void>(); !checked)
        return Failure(checked.Failure());
    const auto nodes = network.store->Nodes();
    if (!nodes)
        return Failure(nodes.Error());
    if (nodes->empty() && options.json)
        return 0;
    if (options.namesOnly) {
        for (const CommissionedNode& node : *nodes)
            std::cout << node.name << "\n";
        return 0;
    }
    if (options.csv)
        return PrintSitePlan(*nodes);
    if (nodes->empty()) {
        std::cout << "no nodes are commissioned in " << network.store->Path()
                  << "; 'zr3-host lon discover' finds nodes, 'zr3-host lon commission' adds one.\n";
        return 0;
    }
    NodeListing listing;
    listing.checked = options.check;
    for (const CommissionedNode& node : *nodes) {
        ListedNode& listed = listing.nodes.emplace_back(ListedNode{node, std::nullopt, std::nullopt});
        if (const auto address = lon::NodeAddress::Derived(network.host.domain, static_cast<std::uint8_t>(node.subnet),
                                                           static_cast<std::uint8_t>(node.node)))
            listed.address = *address;
        if (!options.check)
            continue;
        lon::NodeStatus status;
        listed.answer = listed.address ? network.connection->Client().QueryStatus(*listed.address, status)
                                       : lon::LonResult::NotSent;
    }
    PrintListing(listing.Table(), options);
    const std::size_t silent = listing.Silent();
    if (silent == 0)
        return 0;
    return Failure(std::to_string(silent) + " of " + std::to_string(nodes->size()) +
                   " node(s) did not answer; check that they are powered and on the network.");
}

namespace {
// The update as the write log has it: an intent before it is sent, a write with the node's
// answer after; before is the value fetched just before it.
WriteLogEntry UpdateEntry(const char* event, const CommissionedNode& node, int nv, const lon::Bytes& before,
                          const std::vector<BYTE>& sent)
{
    WriteLogEntry entry;
    entry.event = event;
    entry.node = node.name;
    entry.neuronId = node.neuronId.Text();
    entry.command = "nv";
    entry.nv = nv;
    entry.before = before;
    entry.sent = sent;
    return entry;
}
} // namespace

namespace {
// The NV description of the plug-in registered for the node's program ID.
struct NodePlugin {
    std::unique_ptr<PluginModule> module;
    std::optional<PluginNodeVariables> nvs;
};

Expected<NodePlugin> LoadNodePlugin(const HostOptions& options, const CommissionedNode& node)
{
    NodePlugin plugin;
    plugin.module = TRY(LoadPluginModule(options, node.programId.Text()));
    auto nvs = PluginNodeVariables::FromDescription(plugin.module->NodeVariables());
    if (!nvs)
        return Unexpected{"'" + plugin.module->Path() + "': " + nvs.Error() + ".", nvs.Kind()};
    plugin.nvs = std::move(*nvs);
    return plugin;
}

// A node name as a word of a command to type: quoted when it holds blanks.
std::string CommandWord(const std::string& name)
{
    return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}

std::string WithoutFullStop(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// "NV 24 (nviZone1MaintainedLux)", or "NV 24" where its name is not known.
std::string NvText(int index, const PluginNodeVariables* nvs)
{
    const std::string text = "NV " + std::to_string(index);
    if (nvs == nullptr || index >= nvs->Count())
        return text;
    return text + " (" + nvs->At(index).name + ")";
}

std::string UnknownNvName(const CommissionedNode& node, const PluginNodeVariables& nvs, const std::string& name)
{
    std::string message = Quoted(node.name) + " has no NV named " + Quoted(name) + ".";
    const std::vector<std::string> close = nvs.CloseNames(name);
    for (std::size_t i = 0; i < close.size(); ++i)
        message += (i == 0 ? " Close names: " : ", ") + close[i] + (i + 1 == close.size() ? "." : "");
    return message + " Nothing was sent; 'zr3-host nv " + CommandWord(node.name) + "' lists its NVs.";
}

// The NV's size as the plug-in gives it, which every answer to a fetch must have; empty where
// the node's plug-in is not known.
std::optional<std::size_t> KnownLength(int index, const PluginNodeVariables* nvs)
{
    return nvs != nullptr ? nvs->LengthOf(index) : std::nullopt;
}

// Every NV the plug-in knows, fetched one by one: index, name, direction, bytes, what the pages
// show for them and where. A node that does not answer its first fetch is not asked again.
Expected<NvReport> ListNvs(lon::LonClient& client, const CommissionedNode& node, const lon::NodeAddress& address,
                           const PluginNodeVariables& nvs)
{
    NvReport report;
    int failed = 0;
    for (int index = 0; index < nvs.Count(); ++index) {
        const Zr3NodeVariable& nv = nvs.At(index);
        lon::Bytes value;
        const lon::LonResult result = client.FetchNv(address, index, value, KnownLength(index, &nvs));
        if (result == lon::LonResult::NoAnswer && index == 0)
            return Unexpected{
                NodeText(node, address) +
                " does not answer. Check that it is powered and on the network ('zr3-host nodes --check')."};
        failed += result == lon::LonResult::Ok ? 0 : 1;
        const bool fetched = result == lon::LonResult::Ok;
        report.listing.push_back({index, nv.name, nv.direction == ZR3_NV_OUTPUT, result, fetched ? value : lon::Bytes{},
                                  fetched ? nvs.ShownText(index, value) : "", nvs.PagesOf(index)});
    }
    if (failed != 0)
        report.unfetched = std::to_string(failed) + " of " + std::to_string(nvs.Count()) + " NVs of " +
            NodeText(node, address) + " could not be fetched; the table says why.";
    return report;
}

NvReport ValueReport(const lon::Bytes& value)
{
    NvReport report;
    report.value = HexFromBytes(value);
    return report;
}
} // namespace

namespace {
// The store's NV configurations on a connection for as long as the store is open.
class NvConfigOnConnection {
public:
    NvConfigOnConnection(lon::LonClient& client, lon::NvConfigMemory* memory) : m_client(client)
    {
        m_client.SetNvConfigMemory(memory);
    }
    ~NvConfigOnConnection() { m_client.SetNvConfigMemory(nullptr); }
    NvConfigOnConnection(const NvConfigOnConnection&) = delete;
    NvConfigOnConnection& operator=(const NvConfigOnConnection&) = delete;

private:
    lon::LonClient& m_client;
};
} // namespace

Expected<NvReport> ReportNv(const HostOptions& options, std::ostream& warnings, NetworkConnection* connection)
{
    auto opened = TRY(OpenForNode(options, false));
    Network& network = opened.network;
    const CommissionedNode& node = opened.named.node;
    const lon::NodeAddress& address = opened.named.address;
    // An index works without the node's plug-in; a name and a listing need its NVs.
    const auto plugin = LoadNodePlugin(options, node);
    if (!plugin && options.nvIndex < 0)
        return Unexpected{"the NVs of " + Quoted(node.name) +
                              " have no names here: " + WithoutFullStop(plugin.Error()) +
                              ". Or give an NV index: 'zr3-host nv " + CommandWord(node.name) + " INDEX'.",
                          plugin.Kind()};
    const PluginNodeVariables* nvs = plugin ? &*plugin->nvs : nullptr;
    int index = options.nvIndex;
    if (!options.nvName.empty()) {
        const Zr3NodeVariable* named = nvs->Find(options.nvName);
        if (named == nullptr)
            return Unexpected{UnknownNvName(node, *nvs, options.nvName)};
        index = named->index;
    }
    if (nvs != nullptr && index >= nvs->Count())
        return Unexpected{"NV " + std::to_string(index) + " is out of range: " + Quoted(node.name) + " (program ID " +
                          node.programId.Text() + ") has NVs 0 to " + std::to_string(nvs->Count() - 1) +
                          ". Nothing was sent; 'zr3-host nv " + CommandWord(node.name) + "' lists them."};
    if (connection == nullptr)
        TRY(ConnectHost(network));
    lon::LonClient& client = connection != nullptr ? connection->Client() : network.connection->Client();
    const NvConfigOnConnection config(client, network.store.get());
    if (index < 0)
        return ListNvs(client, node, address, *nvs);
    const std::string nv = NvText(index, nvs) + " of " + NodeText(node, address);
    const std::optional<std::size_t> length = KnownLength(index, nvs);
    lon::Bytes value;
    lon::LonResult result = client.FetchNv(address, index, value, length);
    if (result != lon::LonResult::Ok)
        return Unexpected{"fetching " + nv + " failed: " + lon::ResultText(result) + "."};
    if (!options.nvValue)
        return ValueReport(value);
    const std::vector<BYTE>& wanted = *options.nvValue;
    if (wanted.size() != value.size())
        return Unexpected{nv + " holds " + std::to_string(value.size()) + " byte(s), not " +
                          std::to_string(wanted.size()) + "; nothing was sent."};
    WriteLog writeLog(WriteLog::PathFor(options.log));
    if (!writeLog.Append(UpdateEntry(WriteLogEntry::IntentEvent, node, index, value, wanted)))
        return Unexpected{UnloggedWriteText(writeLog.Problem())};
    result = client.UpdateNv(address, index, wanted);
    WriteLogEntry outcome = UpdateEntry(WriteLogEntry::WriteEvent, node, index, value, wanted);
    outcome.rc = lon::NodeResultOf(result);
    if (!writeLog.Append(std::move(outcome)))
        warnings << "zr3-host: warning: " << writeLog.Problem() << "\n";
    if (result == lon::LonResult::Refused)
        return Unexpected{nv + " cannot be written: the node refused it (an output NV takes no updates)."};
    if (result == lon::LonResult::NeedsKey)
        return Unexpected{nv +
                          " needs authentication: set the domain's key with 'zr3-host lon key set'. Nothing was sent."};
    if (result == lon::LonResult::NoAnswer)
        return Unexpected{"updating " + nv +
                          " failed: no answer. The update may have been applied: read it back with "
                          "'zr3-host nv " +
                          CommandWord(node.name) + " " + std::to_string(index) + "'."};
    if (result != lon::LonResult::Ok)
        return Unexpected{"updating " + nv + " failed: " + lon::ResultText(result) + "."};
    result = client.FetchNv(address, index, value, length);
    if (result != lon::LonResult::Ok)
        return Unexpected{"the update of " + nv +
                          " was acknowledged, but reading it back failed: " + lon::ResultText(result) + "."};
    const bool authenticated = client.NeedsAuthentication(address, index) == true;
    if (value != wanted)
        client.ForgetNvConfig(address, index);
    if (value != wanted && authenticated)
        return Unexpected{"the node acknowledged the update of " + nv + ", but it still reads " + HexFromBytes(value) +
                          ": the NV takes only authenticated updates, and the node's key probably differs from the "
                          "host's. Give it the host's key with 'zr3-host lon key push " +
                          node.name + "'."};
    if (value != wanted)
        return Unexpected{"the node acknowledged the update of " + nv + ", but it still reads " + HexFromBytes(value) +
                          ": the node did not take it."};
    return ValueReport(value);
}

int NvCommand(const HostOptions& options)
{
    const auto report = ReportNv(options, std::cerr);
    if (!report)
        return Failure(report.Failure());
    if (!report->listing.empty())
        PrintListing(report->Table(), options);
    else
        std::cout << report->value << "\n";
    return report->unfetched.empty() ? 0 : Failure(report->unfetched);
}

int WinkNode(const HostOptions& options)
{
    const auto opened = OpenForNode(options, true);
    if (!opened)
        return Failure(opened.Failure());
    const auto winked = NodeWink::Run(opened->network.connection->Client(), opened->named.node, opened->named.address);
    if (!winked)
        return Failure(winked.Failure());
    std::cout << *winked << "\n";
    return 0;
}
