#pragma once
// The host on its LON/IP network: a UDP transport on the address the network store gives the
// host, and the network management client over it. The broadcast group is joined only for
// discovery by broadcast, so that a network without multicast serves everything else.
//
// One process at a time holds the host's address; it lends the address to the user's other
// zr3-host processes through a socket in the private runtime folder (AddressOwner). A process
// that finds the address held sends through the holder instead (AddressGuest), but cannot hear
// broadcasts; only when the holder cannot be reached does opening fail as before. When the
// holder ends, the address is taken over (SharedAddress).
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/SharedAddress.h"
#include "host/lon/SteadyClock.h"
#include "platform/base/Expected.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class NetworkConnection {
public:
    // Fails, with a message that says what to do, when the host's address derives no IP, its
    // sockets cannot be opened, or the user's transaction id file cannot be made (a full disk).
    // When the address is in use and the runtime folder is not the user's own, the message says
    // whose it is. The address is shared through $XDG_RUNTIME_DIR, or through
    // runtimeFolder when one is given; not at all without either.
    static Expected<std::unique_ptr<NetworkConnection>> Open(const HostLonAddress& host);
    static Expected<std::unique_ptr<NetworkConnection>> Open(const HostLonAddress& host,
                                                             const std::optional<std::filesystem::path>& runtimeFolder);

    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // Before a discovery by broadcast: fails, with a message that says what to do instead, when
    // the host cannot hear the broadcast group (or another process holds the host's address).
    Expected<void> JoinBroadcastGroup();

    lon::LonClient& Client() { return m_client; }
    const lon::Clock& Clock() const { return m_clock; }
    const HostLonAddress& Host() const { return m_host; }
    // Whether the transactions go through another process that holds the host's address.
    bool ThroughAnotherProcess() const { return m_address->Borrowed(); }

    // Where a node on the host's domain is reached: its derived IP address. Empty when the
    // domain derives none.
    std::optional<lon::NodeAddress> AddressOf(int subnet, int node) const;

private:
    NetworkConnection(const HostLonAddress& host, std::unique_ptr<lon::SharedAddress> address);

    HostLonAddress m_host;
    lon::SteadyClock m_clock;
    std::unique_ptr<lon::SharedAddress> m_address;
    lon::LonClient m_client;
};
