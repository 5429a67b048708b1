#include "host/lon/PeerTimer.h"

#include <algorithm>
#include <cmath>

namespace lon {

Milliseconds PeerTimer::WaitAfter(int attempt, const TransactionSettings& settings,
                                  std::optional<Milliseconds> pathTimer) const
{
    if (m_measured)
        return *Learned();
    if (pathTimer && !m_slowerThanPath)
        return *pathTimer;
    if (m_bound)
        return *m_bound;
    return settings.WaitAfter(attempt);
}

Milliseconds PeerTimer::Timeout(const TransactionSettings& settings, std::optional<Milliseconds> pathTimer) const
{
    Milliseconds total{0};
    for (int attempt = 0; attempt <= settings.retries; ++attempt)
        total += WaitAfter(attempt, settings, pathTimer);
    return total;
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
    m_slowerThanPath = false;
    m_bound.reset();
    m_unanswered = 0;
}

void PeerTimer::AnsweredAfterRepeats(Milliseconds sinceFirstSend)
{
    // Of the bounds the answers gave, the least holds: a later answer may have waited for a
    // lost first send.
    const Milliseconds bound = std::clamp(sinceFirstSend * 3 / 2, kShortestTransmitTimer, kLongestTransmitTimer);
    if (!m_measured)
        m_bound = std::min(bound, m_bound.value_or(kLongestTransmitTimer));
    m_unanswered = 0;
}

void PeerTimer::Unanswered()
{
    m_bound.reset();
    if (++m_unanswered >= 3)
        m_measured = false;
    if (!m_measured && m_unanswered >= 2)
        m_slowerThanPath = true;
}

} // namespace lon
