#pragma once
// The connections of a command's jobs. A network client takes one call at a time, so each
// job borrows a connection of its own for as long as it works (ConnectionLease). Nodes answer to the address a request came from:
// on loopback the first connection sends from the host's own address and every further one
// from an address of its own beside it (127.J.S.N for the host at 127.0.S.N), carrying the
// host's LonTalk address as an arbitrary source. Elsewhere the jobs take turns on the one
// connection. A job address that another process holds (and does not lend) is passed over for
// the next free one, up to kMostPassedOver addresses in all, and a notice says so. The
// connections share what they learn of the nodes' transmit timers, so that a job that meets a
// node another job has talked to, or a node on a subnet others answered from, need not learn
// its timer afresh.
#include "host/lon/ConnectionLease.h"
#include "host/lon/LonObserver.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/NvConfigMemory.h"
#include "host/lon/PeerTimerTable.h"
#include "platform/base/Expected.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class JobConnections {
public:
    // Job addresses taken by other processes that are passed over, in all, before a job is told
    // that no address is left for it.
    static constexpr int kMostPassedOver = 8;

    explicit JobConnections(HostLonAddress host);

    // A connection for the borrower alone until the lease ends: the last one given back, else
    // one opened from the next job address (the first sends from the host's own), so that an
    // owner whose jobs come and go keeps to a few addresses; the one connection itself where
    // the jobs share it. Fails with a message.
    Expected<ConnectionLease> Lend();
    // The lock a job holds while it uses its connection: a held one when the jobs share the one
    // connection, else an empty one.
    std::unique_lock<std::mutex> Turn();
    // The mutex the jobs take turns on; null when each job has a connection of its own.
    std::mutex* SharedTurn() { return m_sharedTurn.get(); }

    // The transmit timer (ms) and retries of the connections opened after this, in place of the
    // host's, where given.
    void OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries);
    // Given to every connection's client, those open and those opened later.
    void SetObserver(lon::LonObserver* observer);
    void SetNvConfigMemory(lon::NvConfigMemory* memory);

    const HostLonAddress& Host() const { return m_host; }

    // What the user should hear once of the connections opened since the last call (a job
    // address passed over), a sentence each; emptied.
    std::vector<std::string> TakeNotices();

private:
    friend class ConnectionLease;
    // A lease's end: the connection is free for the next borrower.
    void TakeBack(NetworkConnection& connection);

    // A connection for a job that has none, from the next job address that can be had.
    Expected<NetworkConnection*> OpenNext();
    // Where the connection with this index sends from; nothing when it must share the first one.
    std::optional<HostLonAddress> JobAddress(std::size_t job) const;

    HostLonAddress m_host;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<NetworkConnection>> m_connections;
    std::vector<NetworkConnection*> m_released;
    std::size_t m_nextJob = 0; // the job address the next connection tries first
    int m_passedOver = 0;
    std::vector<std::string> m_notices;
    std::unique_ptr<std::mutex> m_sharedTurn;
    std::shared_ptr<lon::PeerTimerTable> m_peerTimers = std::make_shared<lon::PeerTimerTable>();
    lon::LonObserver* m_observer = nullptr;
    lon::NvConfigMemory* m_memory = nullptr;
};
