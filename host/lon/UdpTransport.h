#pragma once
// LonTalk over real UDP: a unicast socket on LOCAL:2541 and, when asked for, a socket on the
// domain broadcast group 239.192.0.0:2541, joined on the interface that owns LOCAL (loopback
// addresses work without root). Multicast leaves from LOCAL and loops back, so that other
// processes on this machine hear it; the copy this transport hears of its own broadcast is
// dropped. Only hearing broadcasts needs the group: a transport that could not join it still
// sends and receives unicast, and sends to the group.
//
// One thread may wait on the unicast socket (ReceiveAnswer) while another waits on the group
// socket (ReceiveBroadcast) and others send. Receive, which waits on both, is for a single
// reading thread. Rebind and JoinGroup are for a time when no thread waits.
#include "host/lon/Transport.h"
#include "platform/base/Expected.h"

#include <atomic>
#include <string>

namespace lon {

class UdpTransport final : public Transport {
public:
    struct Options {
        bool joinBroadcastGroup = true;
    };
    // The receive buffer each socket asks for.
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    // Check Error() afterwards: empty when the unicast socket is ready. A group that could not
    // be joined leaves the transport ready, with GroupError() set.
    explicit UdpTransport(Ipv4 local);
    UdpTransport(Ipv4 local, Options options);
    ~UdpTransport() override;
    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    // What went wrong while opening, as a user can act on it; empty when ready.
    const std::string& Error() const { return m_error; }
    bool Ready() const { return m_error.empty(); }
    // Whether opening failed because another socket is bound to the address.
    bool AddressInUse() const { return m_addressInUse; }
    // Joins the broadcast group now, if not yet joined. False, with GroupError() set, when it
    // cannot be joined.
    bool JoinGroup();
    const std::string& GroupError() const { return m_groupError; }

    Ipv4 LocalIp() const override { return Ipv4::FromHostOrder(m_local); }
    bool Send(Ipv4 to, ByteView bytes) override;
    std::optional<Datagram> Receive(Milliseconds timeout) override;
    // A blocking read of the unicast socket alone: one system call where Receive needs two.
    std::optional<Datagram> ReceiveAnswer(Milliseconds timeout) override;
    // A blocking read of the group socket alone; empty at once without one.
    std::optional<Datagram> ReceiveBroadcast(Milliseconds timeout);
    bool HasGroupSocket() const { return m_group >= 0; }
    // The sockets, for a caller that waits on many transports at once (-1: none).
    int UnicastSocket() const { return m_unicast; }
    int GroupSocket() const { return m_group; }

    // Moves the unicast socket to another local address (a node that was given a new address)
    // and closes the old one, so that nothing stays bound or queues there. Fails, keeping the
    // old socket, when the new address cannot be bound.
    Expected<void> Rebind(Ipv4 local);

private:
    // A socket and the receive timeout last set on it (by its one waiting thread).
    struct Waiting {
        int socketFd = -1;
        Milliseconds timeout{-1};
    };

    bool OpenUnicast(Ipv4 local, int& socketFd);
    bool OpenGroup();
    std::optional<Datagram> ReadFrom(int socketFd, bool viaGroup, bool wait);
    std::optional<Datagram> BlockingRead(int socketFd, Waiting& waiting, bool viaGroup, Milliseconds timeout);

    std::atomic<std::uint32_t> m_local;
    std::atomic<int> m_unicast{-1};
    std::atomic<int> m_group{-1};
    Waiting m_unicastWaiting;
    Waiting m_groupWaiting;
    std::string m_error;
    std::string m_groupError;
    bool m_addressInUse = false;
};

} // namespace lon
