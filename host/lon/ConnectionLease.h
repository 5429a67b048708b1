#pragma once
// A connection lent by JobConnections to one borrower (a worker, a job, a node in use), given
// back when the lease ends, for the next borrower to take. Only its holder uses the connection,
// holding the lender's turn where the borrowers share one (JobConnections::Turn).
#include "platform/base/Expected.h"

class JobConnections;
class NetworkConnection;

class ConnectionLease {
public:
    ConnectionLease() = default;
    ConnectionLease(JobConnections& lender, NetworkConnection& connection)
        : m_lender(&lender), m_connection(&connection)
    {
    }
    ~ConnectionLease() { GiveBack(); }
    ConnectionLease(ConnectionLease&& other) noexcept;
    ConnectionLease& operator=(ConnectionLease&& other) noexcept;
    ConnectionLease(const ConnectionLease&) = delete;
    ConnectionLease& operator=(const ConnectionLease&) = delete;

    // Null for an empty lease (default-made, moved from or given back).
    NetworkConnection* Get() const { return m_connection; }
    NetworkConnection* operator->() const { return m_connection; }
    NetworkConnection& operator*() const { return *m_connection; }
    explicit operator bool() const { return m_connection != nullptr; }

    // Ends the lease before its holder goes.
    void GiveBack();

private:
    JobConnections* m_lender = nullptr;
    NetworkConnection* m_connection = nullptr;
};

// The connection a lease asked for holds, or why none was lent.
inline Expected<NetworkConnection*> LentConnection(const Expected<ConnectionLease>& lease)
{
    if (!lease)
        return lease.Failure();
    return lease->Get();
}
