#pragma once
// How long a sender waits for an answer before it repeats a message, and how often it repeats.
#include "host/lon/Clock.h"

namespace lon {

struct TransactionSettings {
    Milliseconds transmitTimer{64};
    int retries = 3;

    // The longest a transaction can take: the first send and every retry, each with its timer.
    Milliseconds Timeout() const { return transmitTimer * (retries + 1); }
};

// The timer a transmit-timer code gives: 16 * 2^(code/2) ms, * 1.5 for odd codes (16, 24, 32,
// 48, 64, ... 3072 ms for codes 0-15).
Milliseconds TransmitTimerFromCode(int code);

} // namespace lon
