#pragma once
// The network window's session, without its widgets: the network store the host's options
// name, the host's address it holds, the connections on that address it lends (the window's
// sheets send from the host's own address, every worker from one of its own) and the one
// background executor all the window's network work runs on. What that work finds comes to the
// listener as typed changes, on the executor's threads.
#include "host/lon/ConnectionLease.h"
#include "host/lon/JobConnections.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/NetworkStore.h"
#include "host/network/NodeCommissioner.h"
#include "host/options/HostOptions.h"
#include "host/session/SessionChange.h"
#include "host/session/SessionExecutor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NetworkSession {
public:
    // The nodes a round of queries asks at once: a node that does not answer holds up only its
    // own worker.
    static constexpr int kStateJobs = 4;

    using Listener = std::function<void(SessionChange change)>;

    // options outlive the session.
    explicit NetworkSession(const HostOptions& options);
    // Ends the executor, waiting for the work in progress, before the connections go.
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // Told of every change; set before Connect.
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    // The network store to read, and to change.
    Expected<std::unique_ptr<NetworkStore>> OpenStore() const;
    Expected<std::unique_ptr<NetworkStore>> OpenStoreToChange() const;

    // The store's commissioned nodes. Reads the host's address too, with the transmit timer the
    // options give: unknown from then on when the store holds none.
    Expected<std::vector<CommissionedNode>> ReadNodes();
    const std::optional<HostLonAddress>& Host() const { return m_host; }
    // Where the node is reached in the host's domain; none while the host is unknown or when the
    // domain derives no address.
    std::optional<lon::NodeAddress> AddressOf(const CommissionedNode& node) const;

    // Opens the connections on the host's address and starts the executor's workers; once, with
    // the host known. Fails, with the message, when the host's own address cannot be had: the
    // workers, on addresses of their own, run even so.
    Expected<void> Connect();
    // Whether Connect made the connections and the workers.
    bool Connected() const { return m_connections != nullptr; }
    // Null until connected.
    JobConnections* Connections() { return m_connections.get(); }
    // The connection on the host's own address, for the window's own thread; null when none.
    NetworkConnection* SheetConnection() { return m_sheetConnection.Get(); }
    // Where the dialogs' command runs go.
    TaskLane& Tasks() { return m_executor.Tasks(); }

    // The rest only once connected.
    struct StateTarget {
        std::string name;
        lon::NodeAddress address;
    };
    // Asks every target whether it answers, a few at once: a NodeState each, then StatesChecked
    // with the last writes in the log at logPath. False, and nothing is asked, while the last
    // round is under way.
    bool CheckStates(std::vector<StateTarget> targets, std::string logPath);
    // Listens for listenMs for the devices that answer a discovery: DevicesFound.
    void Discover(int listenMs);
    // Commissions the device the commissioner planned, recording it in store: CommissionEnded.
    void Commission(std::shared_ptr<NetworkStore> store, std::shared_ptr<NodeCommissioner> commissioner,
                    lon::NeuronId id);
    // Winks the node: a Notice with what came of it.
    void Wink(CommissionedNode node, lon::NodeAddress address);

private:
    // Between the actions: one short listen for a service pin (ServicePinHeard); false when the
    // connection cannot join the broadcast group.
    bool ListenForServicePin(NetworkConnection& connection);
    void Emit(SessionChange change) const;

    const HostOptions& m_options;
    std::optional<HostLonAddress> m_host;
    Listener m_listener;
    std::unique_ptr<JobConnections> m_connections;
    ConnectionLease m_sheetConnection;
    bool m_pinGroupJoined = false; // the action worker's alone
    SessionExecutor m_executor;    // last: it ends first
};
