#pragma once
// LonTalk over real UDP: a unicast socket on LOCAL:2541 and a socket on the domain broadcast
// group 239.192.0.0:2541, joined on the interface that owns LOCAL (loopback addresses work
// without root). Multicast leaves from LOCAL and loops back, so that other processes on this
// machine hear it; the copy this transport hears of its own broadcast is dropped.
//
// One thread may wait on the unicast socket (ReceiveAnswer) while another waits on the group
// socket (ReceiveBroadcast) and others send; Rebind may be called meanwhile. Receive, which
// waits on both, is for a single reading thread.
#include "host/lon/Transport.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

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

    Ipv4 LocalIp() const override { return Ipv4::FromHostOrder(m_local); }
    bool Send(Ipv4 to, ByteView bytes) override;
    std::optional<Datagram> Receive(Milliseconds timeout) override;
    // A blocking read of the unicast socket alone: one system call where Receive needs two.
    std::optional<Datagram> ReceiveAnswer(Milliseconds timeout) override;
    // A blocking read of the group socket alone; empty at once without one.
    std::optional<Datagram> ReceiveBroadcast(Milliseconds timeout);
    bool HasGroupSocket() const { return m_group >= 0; }

    // Moves the unicast socket to another local address (a node that was given a new address).
    // False, with error set and the old socket kept, when the new address cannot be bound.
    bool Rebind(Ipv4 local, std::string& error);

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
    int m_group = -1;
    Waiting m_unicastWaiting;
    Waiting m_groupWaiting;
    // Sockets replaced by Rebind: shut down at once, closed with the transport, so that a
    // thread still waiting on one never reads a reused descriptor.
    std::mutex m_retiredMutex;
    std::vector<int> m_retired;
    std::string m_error;
};

} // namespace lon
