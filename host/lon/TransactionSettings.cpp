#include "host/lon/TransactionSettings.h"

#include <algorithm>

namespace lon {

Milliseconds Doubled(Milliseconds first, int attempt)
{
    Milliseconds wait = first;
    for (int i = 0; i < attempt && wait < kLongestTransmitTimer; ++i)
        wait *= 2;
    return std::min(wait, std::max(first, kLongestTransmitTimer));
}

Milliseconds TransactionSettings::WaitAfter(int attempt) const { return Doubled(transmitTimer, attempt); }

Milliseconds TransactionSettings::Timeout() const
{
    Milliseconds total{0};
    for (int attempt = 0; attempt <= retries; ++attempt)
        total += WaitAfter(attempt);
    return total;
}

TransactionSettings TransactionSettings::With(std::optional<Milliseconds> timer, std::optional<int> retryCount) const
{
    return TransactionSettings{timer.value_or(transmitTimer), retryCount.value_or(retries)};
}

bool TransactionSettings::Valid() const
{
    return transmitTimer >= kShortestTransmitTimer && transmitTimer <= kLongestTransmitTimer && retries >= 0 &&
        retries <= kMostRetries;
}

Milliseconds TransmitTimerFromCode(int code)
{
    if (code < 0 || code > 15)
        return Milliseconds{0};
    long long ms = 16LL << (code / 2);
    if (code % 2 == 1)
        ms = ms * 3 / 2;
    return Milliseconds{ms};
}

} // namespace lon
