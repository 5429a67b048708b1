#pragma once
// Real timers of windows: one per (window, id); each tick is delivered while the window is
// visible, until the timer is stopped.
#include "platform/ui/Window.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <utility>

class WindowTimers {
public:
    using Delivery = std::function<void(Window&, UINT_PTR)>;

    explicit WindowTimers(Delivery deliver);

    void Start(Window& window, UINT_PTR id, UINT periodMs);
    void Stop(Window& window, UINT_PTR id);
    void StopAll(const Window& window);
    bool IsRunning(const Window& window, UINT_PTR id) const;

private:
    using Key = std::pair<const Window*, UINT_PTR>;

    void Discard(std::map<Key, QTimer*>::iterator it);

    Delivery m_deliver;
    QObject m_owner; // parent of the timers, so that none outlives the window system
    std::map<Key, QTimer*> m_timers;
};
