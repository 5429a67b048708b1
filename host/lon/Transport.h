#pragma once
// How LonTalk packets leave and arrive: UDP datagrams to and from port 2541 of an IPv4
// address (unicast, or a 239.192.T.X group). The real one is UdpTransport; tests inject their own.
#include "host/lon/Clock.h"
#include "host/lon/LonTypes.h"

#include <optional>

namespace lon {

struct Datagram {
    Ipv4 from;
    Bytes bytes;
    bool viaGroup = false; // came to the broadcast group address, not to the local address
    std::uint16_t fromPort = kPort;
};

class Transport {
public:
    virtual ~Transport() = default;
    // The address packets leave from.
    virtual Ipv4 LocalIp() const = 0;
    // False when the datagram could not be handed to the network.
    virtual bool Send(Ipv4 to, ByteView bytes) = 0;
    // The next datagram from someone else, waiting at most timeout (0: only what is there).
    virtual std::optional<Datagram> Receive(Milliseconds timeout) = 0;
    // Like Receive, but only what comes to this transport's own address, where the answers to
    // its requests arrive; broadcasts stay queued for the next Receive.
    virtual std::optional<Datagram> ReceiveAnswer(Milliseconds timeout) { return Receive(timeout); }
    // The id for the next transaction to peer, where the transport shares its address with
    // other senders and must hand the ids out itself; empty: the sender counts its own.
    virtual std::optional<std::uint8_t> NextTransactionId(Ipv4 /*peer*/) { return std::nullopt; }
    // True once the transport can neither send nor receive again (the process it sent
    // through has ended).
    virtual bool Lost() const { return false; }
};

} // namespace lon
