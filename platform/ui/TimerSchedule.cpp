#include "platform/ui/TimerSchedule.h"

#include <algorithm>

TimerSchedule::TimerSchedule(std::int64_t setAt, UINT periodMs)
    : m_period(std::max<UINT>(periodMs, 1)), m_due(setAt + m_period)
{
}

void TimerSchedule::TickDelivered(std::int64_t now)
{
    m_due += m_period;
    if (m_due <= now)
        m_due += ((now - m_due) / m_period + 1) * m_period;
}
