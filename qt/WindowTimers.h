#pragma once
// Real timers of windows: one per (window, id); each tick is delivered while the window is
// visible, until the timer is stopped. Ticks keep the schedule of TimerSchedule: after a block
// one late tick, then the original due times (a plain repeating QTimer would start a new
// schedule at the late tick).
#include "platform/ui/TimerSchedule.h"
#include "platform/ui/Window.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class WindowTimers {
public:
    using Delivery = std::function<void(Window&, UINT_PTR)>;
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    explicit WindowTimers(Delivery deliver, Clock clock = SteadyClock);

    void Start(Window& window, UINT_PTR id, UINT periodMs);
    void Stop(Window& window, UINT_PTR id);
    void StopAll(const Window& window);
    bool IsRunning(const Window& window, UINT_PTR id) const;
    // Milliseconds until the timer's next tick; -1 when it is not running.
    int RemainingMs(const Window& window, UINT_PTR id) const;

    static std::int64_t SteadyClock();

private:
    using Key = std::pair<const Window*, UINT_PTR>;
    struct Running {
        QTimer* timer;
        TimerSchedule schedule;
    };

    void Fire(Window& window, UINT_PTR id);
    void Arm(Running& running);
    void Discard(std::map<Key, Running>::iterator it);

    Delivery m_deliver;
    Clock m_clock;
    QObject m_owner; // parent of the timers, so that none outlives the window system
    std::map<Key, Running> m_timers;
};
