#pragma once
// The transmit timer for one peer, learned from its answers. Like TCP's retransmission timer:
// a smoothed round trip and its mean deviation, taken only from transactions answered on their
// first send (an answer after a repeat could answer either send), give the timer srtt + 4 *
// rttvar, within the protocol's 16 ms to 3072 ms. A peer timed so is repeated at its timer
// without backing off, since a lost datagram, not a slow peer, is what it most likely waits for.
//
// A peer not timed yet starts at the configured timer and doubles the wait on each repeat, so
// that a slow peer's answer still arrives within the retries. When an answer comes only after
// repeats, the wait it came under is where the next transaction starts, until a first send is
// answered. A transaction left unanswered makes the next one back off from the learned timer;
// a second one in a row forgets what was learned (the peer may have moved behind a slower
// path), and the peer is timed afresh from the configured timer.
#include "host/lon/Clock.h"
#include "host/lon/TransactionSettings.h"

#include <optional>

namespace lon {

class PeerTimer {
public:
    // The wait after the send numbered attempt (0 for the first) of the next transaction.
    Milliseconds WaitAfter(int attempt, const TransactionSettings& settings) const;
    // The longest the next transaction can take.
    Milliseconds Timeout(const TransactionSettings& settings) const;

    // The transaction was answered on its first send after roundTrip.
    void AnsweredFirstSend(Milliseconds roundTrip);
    // The transaction was answered after repeats, while waiting wait after the last one.
    void AnsweredAfterRepeats(Milliseconds wait);
    void Unanswered();

    // Empty until a first send was answered.
    std::optional<Milliseconds> Learned() const;

private:
    // Where the waits of a transaction that backs off start; empty for one that does not.
    std::optional<Milliseconds> BackOffStart(const TransactionSettings& settings) const;

    bool m_measured = false;
    double m_smoothed = 0;                 // ms
    double m_deviation = 0;                // ms
    std::optional<Milliseconds> m_carried; // the wait an answer after repeats came under
    int m_unanswered = 0;                  // transactions in a row without an answer
};

} // namespace lon
