#pragma once
// The transmit timer for one peer, learned from its answers. Like TCP's retransmission timer:
// a smoothed round trip and its mean deviation, taken only from transactions answered on their
// first send (an answer after a repeat could answer either send), give the timer srtt + 4 *
// rttvar, within the protocol's 16 ms to 3072 ms. A peer timed so is repeated at its timer
// without backing off: a lost datagram, not a slow peer, is what it most likely waits for.
//
// A peer not timed yet starts at the configured timer, or at its path's timer when one is
// given (what the peers that share its path have shown, see PeerTimerTable), and doubles the
// wait on each repeat, so that a slow peer's answer still arrives within the retries. An answer that comes only after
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
    // pathTimer, when given, is where the waits of a peer not timed yet start.
    Milliseconds WaitAfter(int attempt, const TransactionSettings& settings,
                           std::optional<Milliseconds> pathTimer = std::nullopt) const;
    // The longest the next transaction can take.
    Milliseconds Timeout(const TransactionSettings& settings, std::optional<Milliseconds> pathTimer = std::nullopt) const;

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
};

} // namespace lon
