#include "host/session/NetworkSession.h"

#include "host/network/NetworkCommands.h"
#include "host/network/NodeWink.h"
#include "host/session/LastWrites.h"

#include <utility>

namespace {
constexpr int kServicePinListenMs = 200;
} // namespace

NetworkSession::NetworkSession(const HostOptions& options) : m_options(options) {}

NetworkSession::~NetworkSession()
{
    m_executor.Stop();
    m_sheetConnection.GiveBack();
}

Expected<std::unique_ptr<NetworkStore>> NetworkSession::OpenStore() const { return OpenNetworkStore(m_options); }

Expected<std::unique_ptr<NetworkStore>> NetworkSession::OpenStoreToChange() const
{
    return OpenNetworkStoreToChange(m_options);
}

Expected<std::vector<CommissionedNode>> NetworkSession::ReadNodes()
{
    const auto store = TRY(OpenStore());
    const auto host = store->HostAddress();
    if (!host) {
        m_host.reset();
        return host.Failure();
    }
    m_host = *host;
    m_host->transactions = TransactionSettingsFor(m_options, m_host->transactions);
    return store->Nodes();
}

std::optional<lon::NodeAddress> NetworkSession::AddressOf(const CommissionedNode& node) const
{
    if (!m_host)
        return std::nullopt;
    return lon::NodeAddress::Derived(m_host->domain, static_cast<std::uint8_t>(node.subnet),
                                     static_cast<std::uint8_t>(node.node));
}

Expected<void> NetworkSession::Connect()
{
    if (!m_host)
        return Unexpected{"the network store gives the host no address."};
    m_connections = std::make_unique<JobConnections>(*m_host);
    auto own = m_connections->Lend();
    if (own)
        m_sheetConnection = std::move(*own);
    m_executor.Start(*m_connections, kStateJobs,
                     [this](NetworkConnection& connection) { return ListenForServicePin(connection); });
    if (!own)
        return Unexpected{own.Error()};
    return {};
}

void NetworkSession::Emit(SessionChange change) const
{
    if (m_listener)
        m_listener(std::move(change));
}

bool NetworkSession::CheckStates(std::vector<StateTarget> targets, std::string logPath)
{
    auto shared = std::make_shared<const std::vector<StateTarget>>(std::move(targets));
    auto work = [this, shared](std::size_t index, const Expected<NetworkConnection*>& connection) {
        if (!connection)
            Emit(session::Notice{connection.Error()});
        const StateTarget& target = (*shared)[index];
        lon::NodeStatus status;
        const bool answers =
            connection && (*connection)->Client().QueryStatus(target.address, status) == lon::LonResult::Ok;
        Emit(session::NodeState{target.name, answers});
    };
    auto done = [this, logPath = std::move(logPath)] { Emit(session::StatesChecked{LastWritesIn(logPath)}); };
    const std::size_t count = shared->size();
    return m_executor.Rounds().Start(count, std::move(work), std::move(done));
}

bool NetworkSession::ListenForServicePin(NetworkConnection& connection)
{
    if (!m_pinGroupJoined) {
        if (!connection.JoinBroadcastGroup())
            return false;
        m_pinGroupJoined = true;
    }
    const auto pin = connection.Client().NextServicePin(lon::Milliseconds{kServicePinListenMs});
    if (pin && pin->FromUnconfiguredNode()) {
        lon::DiscoveredNode found;
        found.identity = pin->identity;
        found.ip = pin->from;
        found.sentServicePin = true;
        Emit(session::ServicePinHeard{found});
    }
    return true;
}

void NetworkSession::Discover(int listenMs)
{
    m_executor.Actions().Post([this, listenMs](const Expected<NetworkConnection*>& connection) {
        if (!connection) {
            Emit(session::DevicesFound{{}, connection.Error()});
            return;
        }
        if (const auto joined = (*connection)->JoinBroadcastGroup(); !joined) {
            Emit(session::DevicesFound{{}, joined.Error()});
            return;
        }
        Emit(session::DevicesFound{(*connection)->Client().Discover(lon::Milliseconds{listenMs}), {}});
    });
}

void NetworkSession::Commission(std::shared_ptr<NetworkStore> store, std::shared_ptr<NodeCommissioner> commissioner,
                                lon::NeuronId id)
{
    m_executor.Actions().Post([this, store, commissioner, id](const Expected<NetworkConnection*>& connection) {
        NodeCommissioner::Outcome outcome;
        if (!connection)
            outcome.message = connection.Error();
        else if (const auto joined = (*connection)->JoinBroadcastGroup(); !joined)
            outcome.message = joined.Error();
        else
            outcome = commissioner->Commission((*connection)->Client(), (*connection)->Clock());
        Emit(session::CommissionEnded{id, std::move(outcome)});
    });
}

void NetworkSession::Wink(CommissionedNode node, lon::NodeAddress address)
{
    m_executor.Actions().Post([this, node = std::move(node), address](const Expected<NetworkConnection*>& connection) {
        const auto winked = connection ? NodeWink::Run((*connection)->Client(), node, address)
                                       : Expected<std::string>(connection.Failure());
        Emit(session::Notice{winked ? *winked : winked.Error()});
    });
}
