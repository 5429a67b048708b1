#include "host/profile/NetworkNodeSource.h"

#include "host/base/UserText.h"
#include "host/lon/LonNode.h"
#include "host/lon/NetworkLocation.h"
#include "host/profile/NetworkNodes.h"

#include <mutex>

namespace {
// A node on a lent connection, whose calls wait for their turn where several jobs share it; the
// lease ends with the node.
class LeasedNode final : public Node {
public:
    LeasedNode(std::unique_ptr<Node> node, ConnectionLease lease, std::mutex* turn)
        : m_lease(std::move(lease)), m_node(std::move(node)), m_turn(turn)
    {
    }

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override
    {
        const auto turn = Turn();
        return m_node->Read(nv, buffer, length, copied);
    }
    LONG Write(LONG nv, const BYTE* data, LONG count) override
    {
        const auto turn = Turn();
        return m_node->Write(nv, data, count);
    }
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override
    {
        const auto turn = Turn();
        return m_node->ReadName(buffer, length, copied);
    }

private:
    std::unique_lock<std::mutex> Turn() const
    {
        return m_turn ? std::unique_lock(*m_turn) : std::unique_lock<std::mutex>();
    }

    ConnectionLease m_lease; // first: it outlives the node that uses its connection
    std::unique_ptr<Node> m_node;
    std::mutex* m_turn;
};

NodeTarget TargetOf(const CommissionedNode& node)
{
    return NodeTarget{node.name, node.neuronId.Text(), node.programId.Text()};
}
} // namespace

Expected<std::unique_ptr<NodeSource>> OpenNetworkNodes(const std::string& networkPath, std::optional<int> timeoutMs,
                                                       std::optional<int> retries, JobConnections* connections)
{
    auto source = NetworkNodeSource::Open(networkPath, connections);
    if (!source)
        return Unexpected{source.Error()};
    (*source)->OverrideTransactions(timeoutMs, retries);
    return std::unique_ptr<NodeSource>(std::move(*source));
}

Expected<std::unique_ptr<NetworkNodeSource>> NetworkNodeSource::Open(const std::string& path,
                                                                     JobConnections* connections)
{
    const auto resolved = NetworkStorePath(path);
    if (!resolved)
        return Unexpected{resolved.Error()};
    auto opened = NetworkStore::OpenWithoutCreating(*resolved);
    if (!opened)
        return Unexpected{opened.Error()};
    auto store = std::move(*opened);
    const auto host = store->HostAddress();
    if (!host)
        return host.Failure();
    return std::unique_ptr<NetworkNodeSource>(new NetworkNodeSource(std::move(store), *host, connections));
}

NetworkNodeSource::NetworkNodeSource(std::unique_ptr<NetworkStore> store, HostLonAddress host, JobConnections* borrowed)
    : m_store(std::move(store)), m_connections(borrowed)
{
    if (m_connections != nullptr)
        return;
    m_own = std::make_unique<JobConnections>(std::move(host));
    m_connections = m_own.get();
    m_connections->SetNvConfigMemory(m_store.get());
}

NetworkNodeSource::~NetworkNodeSource()
{
    for (NetworkConnection* connection : m_borrowed) {
        const auto turn = m_connections->Turn();
        connection->Client().SetNvConfigMemory(nullptr);
    }
}

Expected<std::vector<NodeTarget>> NetworkNodeSource::Select(const std::vector<std::string>& names, bool all)
{
    std::vector<CommissionedNode> chosen;
    if (all) {
        const auto recorded = m_store->Nodes();
        if (!recorded)
            return recorded.Failure();
        chosen = *recorded;
    }
    for (const std::string& name : names) {
        const auto node = m_store->NamedNode(name);
        if (!node)
            return Unexpected{node.Error()};
        chosen.push_back(*node);
    }
    std::vector<NodeTarget> nodes;
    for (const CommissionedNode& node : chosen) {
        m_nodes[node.name] = node;
        nodes.push_back(TargetOf(node));
    }
    return nodes;
}

void NetworkNodeSource::OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries)
{
    // Borrowed connections keep their owner's timer, which the owner took from the same options.
    if (m_own)
        m_own->OverrideTransactions(timeoutMs, retries);
}

void NetworkNodeSource::SetObserver(lon::LonObserver* observer)
{
    if (m_own)
        m_own->SetObserver(observer);
}

Expected<NetworkNodeSource::Reach> NetworkNodeSource::ReachOf(const NodeTarget& target)
{
    auto lent = m_connections->Lend();
    if (!lent)
        return Unexpected{lent.Error()};
    NetworkConnection& connection = **lent;
    if (!m_own) {
        std::lock_guard lock(m_borrowedMutex);
        if (m_borrowed.insert(&connection).second) {
            const auto turn = m_connections->Turn();
            connection.Client().SetNvConfigMemory(m_store.get());
        }
    }
    const CommissionedNode& node = m_nodes.at(target.name);
    const auto address = connection.AddressOf(node.subnet, node.node);
    if (!address)
        return Unexpected{lon::NodeAddress::NotDerivedText(Host().domain, Quoted(node.name))};
    return Reach{std::move(*lent), &node, *address};
}

Expected<void> NetworkNodeSource::WithClient(const NodeTarget& target, const ClientAction& action)
{
    auto reach = ReachOf(target);
    if (!reach)
        return Unexpected{reach.Error()};
    const auto turn = m_connections->Turn();
    action(reach->lease->Client(), *reach->node, reach->address);
    return {};
}

Expected<std::unique_ptr<Node>> NetworkNodeSource::Open(const NodeTarget& target)
{
    auto reach = ReachOf(target);
    if (!reach)
        return Unexpected{reach.Error()};
    NetworkConnection& connection = *reach->lease;
    // No back-off: the profile commands' RetryingNode decides when a failed call is tried again.
    auto lonNode = std::make_unique<lon::LonNode>(connection.Client(), connection.Clock(), reach->address,
                                                  reach->node->name, lon::Milliseconds{0});
    lonNode->KnowNvLengths(m_nvLengths);
    return std::unique_ptr<Node>(
        std::make_unique<LeasedNode>(std::move(lonNode), std::move(reach->lease), m_connections->SharedTurn()));
}
