#include "host/lon/UdpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lon {
namespace {

sockaddr_in SocketAddress(Ipv4 ip)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(ip.HostOrder());
    return address;
}

in_addr InAddress(Ipv4 ip)
{
    in_addr address{};
    address.s_addr = htonl(ip.HostOrder());
    return address;
}

std::string Endpoint(Ipv4 ip) { return ip.Text() + ":" + std::to_string(kPort); }

void Close(int socketFd)
{
    if (socketFd >= 0)
        ::close(socketFd);
}

// Room for a burst of answers (a thousand nodes answering one broadcast query) while the
// reader catches up. Best effort: without privilege the system caps it (net.core.rmem_max).
void EnlargeReceiveBuffer(int socketFd)
{
    int bytes = UdpTransport::kReceiveBufferBytes;
    if (::setsockopt(socketFd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(socketFd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

} // namespace

UdpTransport::UdpTransport(Ipv4 local) : UdpTransport(local, Options{}) {}

UdpTransport::UdpTransport(Ipv4 local, Options options) : m_local(local.HostOrder())
{
    int unicast = -1;
    if (!OpenUnicast(local, unicast))
        return;
    m_unicast = unicast;
    if (options.joinBroadcastGroup)
        JoinGroup();
}

UdpTransport::~UdpTransport()
{
    Close(m_unicast);
    Close(m_group);
}

bool UdpTransport::JoinGroup()
{
    if (m_group >= 0)
        return true;
    if (m_unicast < 0)
        return false;
    return OpenGroup();
}

bool UdpTransport::OpenUnicast(Ipv4 local, int& socketFd)
{
    socketFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) {
        m_error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address = SocketAddress(local);
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        m_addressInUse = error == EADDRINUSE;
        m_error = "cannot listen on " + Endpoint(local) + ": " + std::strerror(error) +
            (error == EADDRINUSE          ? " (another zr3-host or zr3-node uses it: stop it or choose another address)"
                 : error == EADDRNOTAVAIL ? " (no interface has this address: add it, e.g. with ip addr add)"
                                          : "");
        Close(socketFd);
        socketFd = -1;
        return false;
    }
    EnlargeReceiveBuffer(socketFd);
    in_addr interface = InAddress(local);
    unsigned char loop = 1;
    ::setsockopt(socketFd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface);
    ::setsockopt(socketFd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    m_error.clear();
    return true;
}

bool UdpTransport::OpenGroup()
{
    const Ipv4 group = Ipv4::DomainBroadcastGroup();
    const int socketFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    sockaddr_in address = SocketAddress(group);
    ip_mreq membership{};
    membership.imr_multiaddr = InAddress(group);
    membership.imr_interface = InAddress(LocalIp());
    if (socketFd < 0 || ::setsockopt(socketFd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::setsockopt(socketFd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        m_groupError = "cannot join the broadcast group " + Endpoint(group) + " on " + LocalIp().Text() + ": " +
            std::strerror(errno);
        Close(socketFd);
        return false;
    }
    EnlargeReceiveBuffer(socketFd);
    m_groupError.clear();
    m_group = socketFd;
    return true;
}

bool UdpTransport::Send(Ipv4 to, ByteView bytes)
{
    const int socketFd = m_unicast;
    if (socketFd < 0)
        return false;
    sockaddr_in address = SocketAddress(to);
    ssize_t sent =
        ::sendto(socketFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return sent == static_cast<ssize_t>(bytes.size());
}

std::optional<Datagram> UdpTransport::Receive(Milliseconds timeout)
{
    // What is queued already needs no poll: a burst is read at one system call a datagram.
    for (const int socketFd : {m_unicast.load(), m_group.load()})
        if (socketFd >= 0)
            if (auto datagram = ReadFrom(socketFd, socketFd == m_group, false))
                return datagram;
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        const int unicast = m_unicast;
        const int group = m_group;
        pollfd sockets[2] = {{unicast, POLLIN, 0}, {group, POLLIN, 0}};
        auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now());
        int wait = static_cast<int>(std::max<long long>(0, left.count()));
        int ready = ::poll(sockets, group >= 0 ? 2 : 1, wait);
        if (ready <= 0)
            return std::nullopt;
        for (const pollfd& socket : sockets) {
            if (socket.fd < 0 || (socket.revents & POLLIN) == 0)
                continue;
            if (auto datagram = ReadFrom(socket.fd, socket.fd == group, false))
                return datagram;
        }
        if (SteadyClock::now() >= deadline)
            return std::nullopt;
    }
}

std::optional<Datagram> UdpTransport::ReceiveAnswer(Milliseconds timeout)
{
    return BlockingRead(m_unicast, m_unicastWaiting, false, timeout);
}

std::optional<Datagram> UdpTransport::ReceiveBroadcast(Milliseconds timeout)
{
    return BlockingRead(m_group, m_groupWaiting, true, timeout);
}

// Waiting in recvfrom itself with a receive timeout; the timeout is set only when it changes
// (transactions wait with the same transmit timer again and again).
std::optional<Datagram> UdpTransport::BlockingRead(int socketFd, Waiting& waiting, bool viaGroup, Milliseconds timeout)
{
    if (socketFd < 0)
        return std::nullopt;
    if (timeout.count() <= 0)
        return ReadFrom(socketFd, viaGroup, false);
    if (waiting.socketFd != socketFd || waiting.timeout != timeout) {
        const auto ms = timeout.count();
        timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
        if (::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0)
            return std::nullopt;
        waiting = Waiting{socketFd, timeout};
    }
    return ReadFrom(socketFd, viaGroup, true);
}

std::optional<Datagram> UdpTransport::ReadFrom(int socketFd, bool viaGroup, bool wait)
{
    // One byte more than the longest packet, so that a longer one is seen and dropped, not cut.
    std::uint8_t buffer[kMaxDatagram + 1];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t received = ::recvfrom(socketFd, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0 || from.sin_family != AF_INET || static_cast<std::size_t>(received) > kMaxDatagram)
        return std::nullopt;
    Datagram datagram;
    datagram.from = Ipv4::FromHostOrder(ntohl(from.sin_addr.s_addr));
    datagram.fromPort = ntohs(from.sin_port);
    datagram.viaGroup = viaGroup;
    // The group socket hears this transport's own broadcasts.
    if (viaGroup && datagram.from == LocalIp())
        return std::nullopt;
    datagram.bytes.assign(buffer, buffer + received);
    return datagram;
}

Expected<void> UdpTransport::Rebind(Ipv4 local)
{
    if (local == LocalIp() && m_unicast >= 0)
        return {};
    int replacement = -1;
    const std::string previousError = m_error;
    if (!OpenUnicast(local, replacement)) {
        Unexpected failure{m_error};
        m_error = previousError;
        return failure;
    }
    Close(m_unicast.exchange(replacement));
    m_unicastWaiting = Waiting{}; // the new socket may get the old one's number
    m_local = local.HostOrder();
    return {};
}

} // namespace lon
