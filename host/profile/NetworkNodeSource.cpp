#include "host/profile/NetworkNodeSource.h"

#include "host/lon/LonNode.h"
#include "host/lon/NetworkLocation.h"
#include "host/profile/NetworkNodes.h"

namespace {
// A node whose calls wait for their turn on a connection that several jobs share.
class TurnTakingNode final : public Node {
public:
    TurnTakingNode(std::unique_ptr<Node> node, std::mutex& turn) : m_node(std::move(node)), m_turn(turn) {}

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override
    {
        std::lock_guard lock(m_turn);
        return m_node->Read(nv, buffer, length, copied);
    }
    LONG Write(LONG nv, const BYTE* data, LONG count) override
    {
        std::lock_guard lock(m_turn);
        return m_node->Write(nv, data, count);
    }
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override
    {
        std::lock_guard lock(m_turn);
        return m_node->ReadName(buffer, length, copied);
    }

private:
    std::unique_ptr<Node> m_node;
    std::mutex& m_turn;
};

NodeTarget TargetOf(const CommissionedNode& node)
{
    return NodeTarget{node.name, node.neuronId.Text(), node.programId.Text()};
}
} // namespace

std::unique_ptr<NodeSource> OpenNetworkNodes(const std::string& networkPath, std::string& error,
                                             std::optional<int> timeoutMs, std::optional<int> retries)
{
    auto source = NetworkNodeSource::Open(networkPath, error);
    if (source)
        source->OverrideTransactions(timeoutMs, retries);
    return source;
}

std::unique_ptr<NetworkNodeSource> NetworkNodeSource::Open(const std::string& path, std::string& error)
{
    const std::string resolved = ResolveNetworkPath(path.empty() ? nullptr : path.c_str());
    if (resolved.empty()) {
        error = "no network store location: give --network PATH or set ZR3_NETWORK.";
        return nullptr;
    }
    auto store = NetworkStore::OpenWithoutCreating(resolved, error);
    if (!store)
        return nullptr;
    const auto host = store->HostAddress();
    if (!host) {
        error = store->LastError();
        return nullptr;
    }
    return std::unique_ptr<NetworkNodeSource>(new NetworkNodeSource(std::move(store), *host));
}

NetworkNodeSource::NetworkNodeSource(std::unique_ptr<NetworkStore> store, HostLonAddress host)
    : m_store(std::move(store)), m_host(std::move(host))
{
    if (!JobAddress(1))
        m_sharedTurn = std::make_unique<std::mutex>();
}

bool NetworkNodeSource::Select(const std::vector<std::string>& names, bool all, std::vector<NodeTarget>& nodes,
                               std::string& error)
{
    std::vector<CommissionedNode> chosen;
    if (all) {
        const auto recorded = m_store->Nodes();
        if (!recorded) {
            error = m_store->LastError();
            return false;
        }
        chosen = *recorded;
    }
    for (const std::string& name : names) {
        std::optional<CommissionedNode> node;
        if (!m_store->FindNode(name, node)) {
            error = m_store->LastError();
            return false;
        }
        if (!node) {
            error = "no node is named '" + name + "' in the network store " + m_store->Path() +
                ". 'zr3-host nodes' lists the commissioned nodes; 'zr3-host lon commission' adds one.";
            return false;
        }
        chosen.push_back(*node);
    }
    for (const CommissionedNode& node : chosen) {
        m_nodes[node.name] = node;
        nodes.push_back(TargetOf(node));
    }
    return true;
}

std::optional<HostLonAddress> NetworkNodeSource::JobAddress(std::size_t job) const
{
    if (job == 0)
        return m_host;
    const auto ip = m_host.SendingIp();
    if (!ip || ip->octets[0] != 127 || ip->octets[1] + job > 255)
        return std::nullopt;
    HostLonAddress address = m_host;
    lon::Ipv4 own = *ip;
    own.octets[1] = static_cast<std::uint8_t>(own.octets[1] + job);
    address.ip = own;
    return address;
}

NetworkConnection* NetworkNodeSource::ConnectionForThisThread(std::string& error)
{
    std::lock_guard lock(m_mutex);
    const auto known = m_threadConnections.find(std::this_thread::get_id());
    if (known != m_threadConnections.end())
        return known->second;
    if (m_sharedTurn && !m_connections.empty()) {
        m_threadConnections[std::this_thread::get_id()] = m_connections.front().get();
        return m_connections.front().get();
    }
    const auto address = JobAddress(m_connections.size());
    if (!address) {
        error = "the host has no address left for another job; give fewer --jobs";
        return nullptr;
    }
    auto connection = NetworkConnection::Open(*address, error);
    if (!connection)
        return nullptr;
    connection->Client().SetObserver(m_observer);
    connection->Client().SetNvConfigMemory(m_store.get());
    m_connections.push_back(std::move(connection));
    m_threadConnections[std::this_thread::get_id()] = m_connections.back().get();
    return m_connections.back().get();
}

void NetworkNodeSource::OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries)
{
    std::lock_guard lock(m_mutex);
    const auto timer = timeoutMs ? std::optional(lon::Milliseconds{*timeoutMs}) : std::nullopt;
    m_host.transactions = m_host.transactions.With(timer, retries);
}

void NetworkNodeSource::SetObserver(lon::LonObserver* observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = observer;
    for (const auto& connection : m_connections)
        connection->Client().SetObserver(observer);
}

std::optional<NetworkNodeSource::Reach> NetworkNodeSource::ReachOf(const NodeTarget& target, std::string& error)
{
    NetworkConnection* connection = ConnectionForThisThread(error);
    if (connection == nullptr)
        return std::nullopt;
    const CommissionedNode& node = m_nodes.at(target.name);
    const auto address = connection->AddressOf(node.subnet, node.node);
    if (!address) {
        error = "the host's domain " + m_host.domain.Text() + " derives no IP address for '" + node.name + "'";
        return std::nullopt;
    }
    return Reach{connection, &node, *address};
}

bool NetworkNodeSource::WithClient(const NodeTarget& target, const ClientAction& action, std::string& error)
{
    const std::optional<Reach> reach = ReachOf(target, error);
    if (!reach)
        return false;
    std::unique_lock<std::mutex> turn;
    if (m_sharedTurn)
        turn = std::unique_lock<std::mutex>(*m_sharedTurn);
    action(reach->connection->Client(), *reach->node, reach->address);
    return true;
}

std::unique_ptr<Node> NetworkNodeSource::Open(const NodeTarget& target, std::string& error)
{
    const std::optional<Reach> reach = ReachOf(target, error);
    if (!reach)
        return nullptr;
    NetworkConnection* connection = reach->connection;
    // No back-off: the profile commands' RetryingNode decides when a failed call is tried again.
    std::unique_ptr<Node> lonNode = std::make_unique<lon::LonNode>(
        connection->Client(), connection->Clock(), reach->address, reach->node->name, lon::Milliseconds{0});
    if (m_sharedTurn)
        return std::make_unique<TurnTakingNode>(std::move(lonNode), *m_sharedTurn);
    return lonNode;
}
