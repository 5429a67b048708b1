#pragma once
// The transmit timers of the peers one process talks to, shared by all of its connections
// (each of a command's jobs has a transactor of its own): what one learned of a peer, the next
// to talk to it starts with. Peers whose addresses differ only in the last byte share a path
// (a derived address is the domain, the subnet and the node); a peer not timed yet starts at
// the timer that its path's round trips give (every first-send round trip of its peers), when
// they gave one, instead of the configured transmit timer. Safe to use from many threads.
#include "host/lon/LonTypes.h"
#include "host/lon/PeerTimer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace lon {

class PeerTimerTable {
public:
    // The wait after the send numbered attempt of the next transaction to peer (PeerTimer).
    Milliseconds WaitAfter(Ipv4 peer, int attempt, const TransactionSettings& settings) const;
    // The longest the next transaction to peer can take.
    Milliseconds Timeout(Ipv4 peer, const TransactionSettings& settings) const;
    // The timer learned from the peer's own answers; empty before it answered a first send.
    std::optional<Milliseconds> Learned(Ipv4 peer) const;
    // The timer learned from the round trips of peer's path; empty before any peer on it
    // answered a first send.
    std::optional<Milliseconds> PathTimer(Ipv4 peer) const;

    // What a transaction to peer came to, as PeerTimer takes it.
    void AnsweredFirstSend(Ipv4 peer, Milliseconds roundTrip);
    void AnsweredAfterRepeats(Ipv4 peer, Milliseconds sinceFirstSend);
    void Unanswered(Ipv4 peer);

private:
    static std::uint32_t PathOf(Ipv4 peer);
    // Null when nothing is known of the peer. With the mutex held.
    const PeerTimer* Known(Ipv4 peer) const;
    std::optional<Milliseconds> KnownPathTimer(Ipv4 peer) const;

    mutable std::mutex m_mutex;
    std::map<Ipv4, PeerTimer> m_peers;
    std::map<std::uint32_t, PeerTimer> m_paths;
};

} // namespace lon
