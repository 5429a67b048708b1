#include "host/profile/NetworkNodeSource.h"

#include "host/base/UserText.h"
#include "host/lon/LonNode.h"
#include "host/lon/NetworkLocation.h"
#include "host/profile/NetworkNodes.h"

#include <mutex>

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
    for (const auto& [thread, connection] : m_borrowed) {
        {
            const auto turn = m_connections->Turn();
            connection->Client().SetNvConfigMemory(nullptr);
        }
        m_connections->Release(thread);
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
    const auto opened = m_connections->ForThisThread();
    if (!opened)
        return Unexpected{opened.Error()};
    NetworkConnection* connection = *opened;
    if (!m_own) {
        std::lock_guard lock(m_borrowedMutex);
        if (m_borrowed.emplace(std::this_thread::get_id(), connection).second) {
            const auto turn = m_connections->Turn();
            connection->Client().SetNvConfigMemory(m_store.get());
        }
    }
    const CommissionedNode& node = m_nodes.at(target.name);
    const auto address = connection->AddressOf(node.subnet, node.node);
    if (!address)
        return Unexpected{lon::NodeAddress::NotDerivedText(Host().domain, Quoted(node.name))};
    return Reach{connection, &node, *address};
}

Expected<void> NetworkNodeSource::WithClient(const NodeTarget& target, const ClientAction& action)
{
    const auto reach = ReachOf(target);
    if (!reach)
        return Unexpected{reach.Error()};
    const auto turn = m_connections->Turn();
    action(reach->connection->Client(), *reach->node, reach->address);
    return {};
}

Expected<std::unique_ptr<Node>> NetworkNodeSource::Open(const NodeTarget& target)
{
    const auto reach = ReachOf(target);
    if (!reach)
        return Unexpected{reach.Error()};
    NetworkConnection* connection = reach->connection;
    // No back-off: the profile commands' RetryingNode decides when a failed call is tried again.
    auto lonNode = std::make_unique<lon::LonNode>(connection->Client(), connection->Clock(), reach->address,
                                                  reach->node->name, lon::Milliseconds{0});
    lonNode->KnowNvLengths(m_nvLengths);
    if (std::mutex* turn = m_connections->SharedTurn())
        return std::unique_ptr<Node>(std::make_unique<TurnTakingNode>(std::move(lonNode), *turn));
    return std::unique_ptr<Node>(std::move(lonNode));
}
