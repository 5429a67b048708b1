#pragma once
// When the ticks of a window timer fall due: a timer set at time t with a period p is due at
// t+p, t+2p, ... A tick held up by a block (Sleep, a long handler) fires once when the block
// ends; the ticks missed during the block are not made up for, and the next one is the first
// due time of the original schedule after that late tick.
#include "platform/com/WinTypes.h"

#include <cstdint>

class TimerSchedule {
public:
    // A period of 0 counts as 1 ms.
    TimerSchedule(std::int64_t setAt, UINT periodMs);

    std::int64_t Due() const { return m_due; }
    UINT Period() const { return m_period; }
    // The tick due was delivered at now (at or after its due time): the next one falls due.
    void TickDelivered(std::int64_t now);

private:
    UINT m_period;
    std::int64_t m_due;
};
