#pragma once
// How long a sender waits for an answer before it repeats a message, and how often it repeats.
// The transmit timer is where the waits start for a peer that has not answered yet: each wait
// doubles the one before (up to the longest timer), so that a slow peer's first answer arrives
// within the retries. Once a peer has answered, its own round trips set its timer (PeerTimer).
#include "host/lon/Clock.h"

#include <optional>

namespace lon {

// The shortest and longest transmit timers the protocol's timer codes give.
inline constexpr Milliseconds kShortestTransmitTimer{16};
inline constexpr Milliseconds kLongestTransmitTimer{3072};
// The most retries a transaction may make (the protocol's retry count has four bits).
inline constexpr int kMostRetries = 15;

struct TransactionSettings {
    Milliseconds transmitTimer{64};
    int retries = 3;

    // The wait after the send numbered attempt (0 for the first) to a peer not heard from.
    Milliseconds WaitAfter(int attempt) const;
    // The longest a transaction to a peer not heard from can take: the first send and every
    // retry, each with its wait.
    Milliseconds Timeout() const;
    // These settings with the given ones in place of theirs.
    TransactionSettings With(std::optional<Milliseconds> timer, std::optional<int> retryCount) const;
    // True when the timer and the retry count lie in the ranges above.
    bool Valid() const;
    bool operator==(const TransactionSettings&) const = default;
};

// A wait doubled attempt times from first, never beyond the longest timer.
Milliseconds Doubled(Milliseconds first, int attempt);

// The timer a transmit-timer code gives: 16 * 2^(code/2) ms, * 1.5 for odd codes (16, 24, 32,
// 48, 64, ... 3072 ms for codes 0-15).
Milliseconds TransmitTimerFromCode(int code);

} // namespace lon
