#pragma once
// LonTalk over real UDP: a unicast socket on LOCAL:2541 and a socket on the domain broadcast
// group 239.192.0.0:2541, joined on the interface that owns LOCAL (loopback addresses work
// without root). Multicast leaves from LOCAL and loops back, so that other processes on this
// machine hear it; the copy this transport hears of its own broadcast is dropped.
#include "host/lon/Transport.h"

#include <string>

namespace lon {

class UdpTransport final : public Transport {
public:
    struct Options {
        bool joinBroadcastGroup = true;
    };

    // Check Error() afterwards: empty when both sockets are ready.
    explicit UdpTransport(Ipv4 local);
    UdpTransport(Ipv4 local, Options options);
    ~UdpTransport() override;
    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    // What went wrong while opening, as a user can act on it; empty when ready.
    const std::string& Error() const { return m_error; }
    bool Ready() const { return m_error.empty(); }

    Ipv4 LocalIp() const override { return m_local; }
    bool Send(Ipv4 to, ByteView bytes) override;
    std::optional<Datagram> Receive(Milliseconds timeout) override;

    // For a caller that waits on many transports at once: poll these, then Receive(0).
    int UnicastSocket() const { return m_unicast; }
    int GroupSocket() const { return m_group; }

    // Moves the unicast socket to another local address (a node that was given a new address).
    // False, with error set and the old socket kept, when the new address cannot be bound.
    bool Rebind(Ipv4 local, std::string& error);

private:
    bool OpenUnicast(Ipv4 local, int& socketFd);
    bool OpenGroup();
    std::optional<Datagram> ReadFrom(int socketFd);

    Ipv4 m_local;
    int m_unicast = -1;
    int m_group = -1;
    std::string m_error;
};

} // namespace lon
