#include "host/profile/NetworkNodeSource.h"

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
    auto opened = NetworkStore::OpenWithoutCreating(resolved);
    if (!opened) {
        error = opened.Error();
        return nullptr;
    }
    auto store = std::move(*opened);
    const auto host = store->HostAddress();
    if (!host) {
        error = store->LastError();
        return nullptr;
    }
    return std::unique_ptr<NetworkNodeSource>(new NetworkNodeSource(std::move(store), *host));
}

NetworkNodeSource::NetworkNodeSource(std::unique_ptr<NetworkStore> store, HostLonAddress host)
    : m_store(std::move(store)), m_connections(std::move(host))
{
    m_connections.SetNvConfigMemory(m_store.get());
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

void NetworkNodeSource::OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries)
{
    m_connections.OverrideTransactions(timeoutMs, retries);
}

void NetworkNodeSource::SetObserver(lon::LonObserver* observer) { m_connections.SetObserver(observer); }

std::optional<NetworkNodeSource::Reach> NetworkNodeSource::ReachOf(const NodeTarget& target, std::string& error)
{
    const auto opened = m_connections.ForThisThread();
    if (!opened) {
        error = opened.Error();
        return std::nullopt;
    }
    NetworkConnection* connection = *opened;
    const CommissionedNode& node = m_nodes.at(target.name);
    const auto address = connection->AddressOf(node.subnet, node.node);
    if (!address) {
        error = "the host's domain " + Host().domain.Text() + " derives no IP address for '" + node.name + "'";
        return std::nullopt;
    }
    return Reach{connection, &node, *address};
}

bool NetworkNodeSource::WithClient(const NodeTarget& target, const ClientAction& action, std::string& error)
{
    const std::optional<Reach> reach = ReachOf(target, error);
    if (!reach)
        return false;
    const auto turn = m_connections.Turn();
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
    if (std::mutex* turn = m_connections.SharedTurn())
        return std::make_unique<TurnTakingNode>(std::move(lonNode), *turn);
    return lonNode;
}
