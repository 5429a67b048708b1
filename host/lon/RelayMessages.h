#pragma once
// What the owner of the host's address and its guests say to each other over the owner's local
// socket (a SOCK_SEQPACKET socket, one message a packet): a fixed header of kind, IPv4 address,
// port, group flag and transaction id, then the datagram's bytes, if any.
//
//   owner -> guest  Hello (the owner's address), Busy (no room for another guest),
//                   Datagram (from, port, group flag, bytes), Id (the id asked for)
//   guest -> owner  Send (to, bytes), IdRequest (the peer)
#include "host/lon/LonTypes.h"

#include <optional>
#include <sys/types.h>

namespace lon {

struct RelayMessage {
    enum class Kind : std::uint8_t { Hello = 'H', Busy = 'B', Datagram = 'D', Id = 'i', Send = 'S', IdRequest = 'I' };
    Kind kind = Kind::Hello;
    Ipv4 ip;
    std::uint16_t port = kPort;
    bool viaGroup = false;
    std::uint8_t id = 0;
    Bytes bytes;
};

// Sends one message; without wait, a full socket drops it (a datagram lost on the way).
bool SendRelayMessage(int socketFd, const RelayMessage& message, bool wait);

// How reading a message ended.
enum class RelayRead { Message, Nothing, Closed };
// Reads one message; Nothing when none is there (or it was malformed), Closed when the other
// side has gone.
RelayRead ReadRelayMessage(int socketFd, RelayMessage& message);

// Whether the process at the other end of a local socket runs as this user; its process id too.
bool PeerIsThisUser(int socketFd, pid_t* pid = nullptr);

} // namespace lon
