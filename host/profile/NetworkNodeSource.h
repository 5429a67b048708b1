#pragma once
// The network store's commissioned nodes as the profile commands' node source; each node in use
// holds a connection lent to it alone where it can (JobConnections.h).
#include "host/lon/JobConnections.h"
#include "host/lon/NetworkStore.h"
#include "host/profile/NodeSource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class NetworkNodeSource final : public NodeSource {
public:
    // Fails with a message when the store cannot be opened or holds no host address.
    // connections: borrowed ones (see OpenNetworkNodes); null: connections of its own.
    static Expected<std::unique_ptr<NetworkNodeSource>> Open(const std::string& path,
                                                             JobConnections* connections = nullptr);
    // Borrowed connections read this store's NV configuration no more.
    ~NetworkNodeSource() override;

    Expected<std::vector<NodeTarget>> Select(const std::vector<std::string>& names, bool all) override;
    Expected<std::unique_ptr<Node>> Open(const NodeTarget& node) override;
    void KnowNvLengths(std::vector<std::size_t> lengths) override { m_nvLengths = std::move(lengths); }
    std::vector<std::string> TakeNotices() override { return m_connections->TakeNotices(); }

    // Runs action with the calling job's client, the node's record and where it is reached,
    // taking turns when the jobs share one connection. Fails, with a message, when there is no
    // connection for this job or the domain derives no address for the node.
    using ClientAction =
        std::function<void(lon::LonClient& client, const CommissionedNode& node, const lon::NodeAddress& address)>;
    Expected<void> WithClient(const NodeTarget& target, const ClientAction& action);

    // The transmit timer (ms) and retries of the connections opened after this, in place of
    // the stored ones, where given.
    void OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries);

    // The host's address and key, as the store gave them.
    const HostLonAddress& Host() const { return m_connections->Host(); }

    // Told of every connection's backend events, on the job's thread (a benchmark counts the
    // transactions).
    void SetObserver(lon::LonObserver* observer);

private:
    NetworkNodeSource(std::unique_ptr<NetworkStore> store, HostLonAddress host, JobConnections* borrowed);

    // Where a selected node is reached, on a connection lent to its use; a borrowed connection
    // reads the store's NV configuration from its first lease on.
    struct Reach {
        ConnectionLease lease;
        const CommissionedNode* node;
        lon::NodeAddress address;
    };
    Expected<Reach> ReachOf(const NodeTarget& target);
    std::unique_ptr<NetworkStore> m_store;
    std::map<std::string, CommissionedNode> m_nodes; // by the names Select gave out
    std::unique_ptr<JobConnections> m_own;
    JobConnections* m_connections;
    std::mutex m_borrowedMutex;
    std::set<NetworkConnection*> m_borrowed; // borrowed connections told of the store
    std::vector<std::size_t> m_nvLengths;
};
