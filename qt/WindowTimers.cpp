#include "qt/WindowTimers.h"

#include <algorithm>
#include <chrono>
#include <limits>

WindowTimers::WindowTimers(Delivery deliver, Clock clock) : m_deliver(std::move(deliver)), m_clock(std::move(clock)) {}

std::int64_t WindowTimers::SteadyClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WindowTimers::Start(Window& window, UINT_PTR id, UINT periodMs)
{
    Stop(window, id);
    auto* timer = new QTimer(&m_owner);
    // One shot at a time, each aimed at the next due time of the schedule; precise, so that a
    // shot never comes before its due time.
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, &window, id] { Fire(window, id); });
    const auto it = m_timers.insert_or_assign({&window, id}, Running{timer, TimerSchedule(m_clock(), periodMs)}).first;
    Arm(it->second);
}

void WindowTimers::Fire(Window& window, UINT_PTR id)
{
    const auto it = m_timers.find({&window, id});
    if (it == m_timers.end())
        return;
    it->second.schedule.TickDelivered(m_clock());
    // Armed before the delivery: the tick's handler may stop or restart the timer.
    Arm(it->second);
    if (window.visible)
        m_deliver(window, id);
}

void WindowTimers::Arm(Running& running)
{
    const std::int64_t wait = std::max<std::int64_t>(running.schedule.Due() - m_clock(), 0);
    running.timer->start(static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max())));
}

void WindowTimers::Stop(Window& window, UINT_PTR id)
{
    const auto it = m_timers.find({&window, id});
    if (it != m_timers.end())
        Discard(it);
}

void WindowTimers::StopAll(const Window& window)
{
    for (auto it = m_timers.begin(); it != m_timers.end();)
        if (it->first.first == &window)
            Discard(it++);
        else
            ++it;
}

bool WindowTimers::IsRunning(const Window& window, UINT_PTR id) const { return m_timers.count({&window, id}) != 0; }

int WindowTimers::RemainingMs(const Window& window, UINT_PTR id) const
{
    const auto it = m_timers.find({&window, id});
    return it == m_timers.end() ? -1 : it->second.timer->remainingTime();
}

void WindowTimers::Discard(std::map<Key, Running>::iterator it)
{
    // The timer may be the one whose tick is being delivered: stop it now, delete it later.
    it->second.timer->stop();
    it->second.timer->deleteLater();
    m_timers.erase(it);
}
