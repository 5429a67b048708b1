/*
 * Turns a RelayMessage into one packet and back: byte 0 is the kind, 1 to 4 the address, 5 and 6
 * the port, 7 the group flag, 8 the id, and the datagram starts at 9. Both directions spell out
 * this layout, so they must change together. No length is sent: the datagram's size follows from
 * the packet's.
 */
#include "host/lon/RelayMessages.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace lon {
namespace {

constexpr std::size_t kHeader = 9;

// Checks a received byte before it is cast to Kind. A new kind must be listed here too, or its
// messages are read as Nothing.
bool KnownKind(std::uint8_t kind)
{
    using Kind = RelayMessage::Kind;
    for (Kind known : {Kind::Hello, Kind::Busy, Kind::Datagram, Kind::Id, Kind::Send, Kind::IdRequest})
        if (kind == static_cast<std::uint8_t>(known))
            return true;
    return false;
}

} // namespace

bool SendRelayMessage(int socketFd, const RelayMessage& message, bool wait)
{
    std::uint8_t packet[kHeader + kMaxDatagram];
    if (message.bytes.size() > kMaxDatagram)
        return false;
    packet[0] = static_cast<std::uint8_t>(message.kind);
    std::copy(message.ip.octets.begin(), message.ip.octets.end(), packet + 1);
    // High byte first: port 1000 (0x03E8) goes out as 0x03, 0xE8.
    packet[5] = static_cast<std::uint8_t>(message.port >> 8);
    packet[6] = static_cast<std::uint8_t>(message.port & 0xFF);
    packet[7] = message.viaGroup ? 1 : 0;
    packet[8] = message.id;
    std::copy(message.bytes.begin(), message.bytes.end(), packet + kHeader);
    const std::size_t size = kHeader + message.bytes.size();
    // MSG_NOSIGNAL makes a send to a closed peer fail here instead of raising SIGPIPE, which would
    // end the process by default.
    const int flags = MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT);
    ssize_t sent;
    do
        sent = ::send(socketFd, packet, size, flags);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

RelayRead ReadRelayMessage(int socketFd, RelayMessage& message)
{
    // One byte more than the longest message, so that a longer one is seen and dropped.
    std::uint8_t packet[kHeader + kMaxDatagram + 1];
    ssize_t received;
    do
        received = ::recv(socketFd, packet, sizeof packet, MSG_DONTWAIT);
    while (received < 0 && errno == EINTR);
    // A message has at least its 9 header bytes, so 0 means the other side closed. An empty queue
    // (-1 with EAGAIN) passes on to the length test, which the signed casts let it fail.
    if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
        return RelayRead::Closed;
    if (received < static_cast<ssize_t>(kHeader) || received > static_cast<ssize_t>(kHeader + kMaxDatagram) ||
        !KnownKind(packet[0]))
        return RelayRead::Nothing;
    message.kind = static_cast<RelayMessage::Kind>(packet[0]);
    std::copy(packet + 1, packet + 5, message.ip.octets.begin());
    message.port = static_cast<std::uint16_t>(packet[5] << 8 | packet[6]);
    message.viaGroup = packet[7] != 0;
    message.id = packet[8];
    // A packet of just 9 bytes gives empty bytes. The caller's message is written only from the
    // kind onward, after all checks.
    message.bytes.assign(packet + kHeader, packet + received);
    return RelayRead::Message;
}

bool PeerIsThisUser(int socketFd, pid_t* pid)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel recorded these credentials when the connection was made; they are not something
    // the peer sends.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    if (pid)
        *pid = credentials.pid;
    return credentials.uid == ::geteuid();
}

} // namespace lon
