#pragma once
// The transmit timer for one peer, learned from its answers. Like TCP's retransmission timer:
// a smoothed round trip and its mean deviation, taken only from transactions answered on their
// first send (an answer after a repeat could answer either send), give the timer srtt + 4 *
// rttvar, within the protocol's 16 ms to 3072 ms. A peer timed so is repeated at its timer
// without backing off: a lost datagram, not a slow peer, is what it most likely waits for.
//
// A peer not timed yet on a path whose timer is known (what the peers that share the path have
// shown, see PeerTimerTable) is repeated at that timer, as a peer timed so, until two of its
// transactions in a row go unanswered (one may be losses): it is then slower than its path,
// and waits as a peer with no path known until it is timed itself.
//
// Such a peer starts at the configured timer and doubles the wait on each repeat, so that a
// slow peer's answer still arrives within the retries. An answer that comes only after
// repeats shows that the round trip is at most the time since the first send: until a first
// send is answered, the peer's waits are half as long again as the least such bound, so that
// the next first send is answered in time and times the peer. A transaction left unanswered
// drops that bound; three in a row forget what was learned (the peer may now lie behind a
// slower path), and the peer is timed afresh from the configured timer. Fewer would not do: on
// a lossy path every datagram of a transaction is lost now and then.
#include "host/lon/Clock.h"
#include "host/lon/TransactionSettings.h"

#include <optional>

namespace lon {

class PeerTimer {
public:
    // The wait after the send numbered attempt (0 for the first) of the next transaction;
    // pathTimer is the timer of the peer's path, when known.
    Milliseconds WaitAfter(int attempt, const TransactionSettings& settings,
                           std::optional<Milliseconds> pathTimer = std::nullopt) const;
    // The longest the next transaction can take.
    Milliseconds Timeout(const TransactionSettings& settings,
                         std::optional<Milliseconds> pathTimer = std::nullopt) const;

    // The transaction was answered on its first send after roundTrip.
    void AnsweredFirstSend(Milliseconds roundTrip);
    // The transaction was answered after repeats, sinceFirstSend after its first send.
    void AnsweredAfterRepeats(Milliseconds sinceFirstSend);
    void Unanswered();

    // Empty until a first send was answered.
    std::optional<Milliseconds> Learned() const;

private:
    bool m_measured = false;
    double m_smoothed = 0;               // ms
    double m_deviation = 0;              // ms
    std::optional<Milliseconds> m_bound; // the wait of a peer not timed yet, from answers after repeats
    int m_unanswered = 0;                // transactions in a row without an answer
    bool m_slowerThanPath = false;       // unanswered twice at its path's timer, and not timed since
};

} // namespace lon
