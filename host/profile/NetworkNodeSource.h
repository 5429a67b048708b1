#pragma once
// The network store's commissioned nodes as the profile commands' node source. A network
// client takes one call at a time, so each job's thread gets a connection of its own. Nodes
// answer to the address a request came from: on loopback the first job sends from the host's
// own address and every further job from an address of its own beside it (127.J.S.N for
// the host at 127.0.S.N), carrying the host's LonTalk address as an arbitrary source.
// Elsewhere the jobs take turns on the one connection.
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkStore.h"
#include "host/profile/NodeSource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class NetworkNodeSource final : public NodeSource {
public:
    // Null with a message when the store cannot be opened or holds no host address.
    static std::unique_ptr<NetworkNodeSource> Open(const std::string& path, std::string& error);

    bool Select(const std::vector<std::string>& names, bool all, std::vector<NodeTarget>& nodes,
                std::string& error) override;
    std::unique_ptr<Node> Open(const NodeTarget& node, std::string& error) override;

    // Runs action with the calling job's client, the node's record and where it is reached,
    // taking turns when the jobs share one connection. False, with a message, when there is no
    // connection for this job or the domain derives no address for the node.
    using ClientAction =
        std::function<void(lon::LonClient& client, const CommissionedNode& node, const lon::NodeAddress& address)>;
    bool WithClient(const NodeTarget& target, const ClientAction& action, std::string& error);

    // The transmit timer (ms) and retries of the connections opened after this, in place of
    // the stored ones, where given.
    void OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries);

    // The host's address and key, as the store gave them.
    const HostLonAddress& Host() const { return m_host; }

    // Told of every connection's backend events, on the job's thread (a benchmark counts the
    // transactions).
    void SetObserver(lon::LonObserver* observer);

private:
    NetworkNodeSource(std::unique_ptr<NetworkStore> store, HostLonAddress host);

    // Where a selected node is reached from the calling thread's connection.
    struct Reach {
        NetworkConnection* connection;
        const CommissionedNode* node;
        lon::NodeAddress address;
    };
    std::optional<Reach> ReachOf(const NodeTarget& target, std::string& error);
    // The calling thread's connection, opened on its first call; null with a message.
    NetworkConnection* ConnectionForThisThread(std::string& error);
    // Where the job with this index sends from; nothing when it must share the first one's.
    std::optional<HostLonAddress> JobAddress(std::size_t job) const;

    std::unique_ptr<NetworkStore> m_store;
    HostLonAddress m_host;
    std::map<std::string, CommissionedNode> m_nodes; // by the names Select gave out
    std::mutex m_mutex;
    std::map<std::thread::id, NetworkConnection*> m_threadConnections;
    std::vector<std::unique_ptr<NetworkConnection>> m_connections;
    std::unique_ptr<std::mutex> m_sharedTurn; // when the jobs share one connection
    lon::LonObserver* m_observer = nullptr;
};
