#include "host/lon/PeerTimer.h"

#include <algorithm>
#include <cmath>

namespace lon {

Milliseconds PeerTimer::WaitAfter(int attempt, const TransactionSettings& settings) const
{
    const std::optional<Milliseconds> start = BackOffStart(settings);
    return start ? Doubled(*start, attempt) : *Learned();
}

Milliseconds PeerTimer::Timeout(const TransactionSettings& settings) const
{
    Milliseconds total{0};
    for (int attempt = 0; attempt <= settings.retries; ++attempt)
        total += WaitAfter(attempt, settings);
    return total;
}

std::optional<Milliseconds> PeerTimer::BackOffStart(const TransactionSettings& settings) const
{
    if (m_carried)
        return m_carried;
    if (!m_measured)
        return settings.transmitTimer;
    if (m_unanswered > 0)
        return Learned();
    return std::nullopt;
}

std::optional<Milliseconds> PeerTimer::Learned() const
{
    if (!m_measured)
        return std::nullopt;
    const auto timer = Milliseconds{static_cast<long long>(std::ceil(m_smoothed + 4 * m_deviation))};
    return std::clamp(timer, kShortestTransmitTimer, kLongestTransmitTimer);
}

void PeerTimer::AnsweredFirstSend(Milliseconds roundTrip)
{
    const double sample = static_cast<double>(roundTrip.count());
    if (!m_measured) {
        m_smoothed = sample;
        m_deviation = sample / 2;
    } else {
        m_deviation = 0.75 * m_deviation + 0.25 * std::abs(m_smoothed - sample);
        m_smoothed = 0.875 * m_smoothed + 0.125 * sample;
    }
    m_measured = true;
    m_carried.reset();
    m_unanswered = 0;
}

void PeerTimer::AnsweredAfterRepeats(Milliseconds wait)
{
    // Without backing off the wait is the learned timer: nothing new to carry.
    if (!m_measured || m_carried || m_unanswered > 0)
        m_carried = std::max(wait, m_carried.value_or(Milliseconds{0}));
    m_unanswered = 0;
}

void PeerTimer::Unanswered()
{
    m_carried.reset();
    if (++m_unanswered >= 2)
        m_measured = false;
}

} // namespace lon
