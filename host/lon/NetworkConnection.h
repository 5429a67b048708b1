#pragma once
// The host on its LON/IP network: a UDP transport on the address the network store gives the
// host, and the network management client over it. The broadcast group is joined only for
// discovery by broadcast, so that a network without multicast serves everything else.
#include "host/base/Expected.h"
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"

#include <memory>
#include <optional>
#include <string>

class NetworkConnection {
public:
    // Fails, with a message that says what to do, when the host's address derives no IP or
    // its sockets cannot be opened.
    static Expected<std::unique_ptr<NetworkConnection>> Open(const HostLonAddress& host);

    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // Before a discovery by broadcast: fails, with a message that says what to do instead, when
    // the host cannot hear the broadcast group.
    Expected<void> JoinBroadcastGroup();

    lon::LonClient& Client() { return m_client; }
    const lon::Clock& Clock() const { return m_clock; }
    const HostLonAddress& Host() const { return m_host; }

    // Where a node on the host's domain is reached: its derived IP address. Empty when the
    // domain derives none.
    std::optional<lon::NodeAddress> AddressOf(int subnet, int node) const;

private:
    NetworkConnection(const HostLonAddress& host, lon::Ipv4 ip);

    HostLonAddress m_host;
    lon::SteadyClock m_clock;
    lon::UdpTransport m_transport;
    lon::LonClient m_client;
};
