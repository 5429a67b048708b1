#include "qt/WindowTimers.h"

#include <algorithm>

WindowTimers::WindowTimers(Delivery deliver) : m_deliver(std::move(deliver)) {}

void WindowTimers::Start(Window& window, UINT_PTR id, UINT periodMs)
{
    Stop(window, id);
    auto* timer = new QTimer(&m_owner);
    timer->setInterval(static_cast<int>(std::max<UINT>(periodMs, 1)));
    QObject::connect(timer, &QTimer::timeout, timer, [this, &window, id] {
        if (window.visible)
            m_deliver(window, id);
    });
    m_timers[{&window, id}] = timer;
    timer->start();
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

void WindowTimers::Discard(std::map<Key, QTimer*>::iterator it)
{
    // The timer may be the one whose tick is being delivered: stop it now, delete it later.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}
