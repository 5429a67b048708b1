#include "platform/ui/HeadlessWindowSystem.h"

#include "platform/ui/UserInput.h"

#include <algorithm>

void HeadlessWindowSystem::AdvanceClock(std::int64_t ms)
{
    const std::int64_t until = m_now + std::max<std::int64_t>(ms, 0);
    while (Timer* timer = NextDueTimer(until)) {
        // A tick that fell due during a block fires now, once.
        m_now = std::max(m_now, timer->schedule.Due());
        timer->schedule.TickDelivered(m_now);
        Window* window = timer->window;
        const UINT_PTR id = timer->id;
        if (ShowsOnScreen(*window))
            DeliverTimer(*window, id);
    }
    m_now = std::max(m_now, until);
}

bool HeadlessWindowSystem::HasTimer(const Window& window, UINT_PTR id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& t) { return t.window == &window && t.id == id; });
}

HeadlessWindowSystem::Timer* HeadlessWindowSystem::NextDueTimer(std::int64_t until)
{
    Timer* next = nullptr;
    for (Timer& t : m_timers) {
        const std::int64_t due = t.schedule.Due();
        if (due > until)
            continue;
        if (!next || due < next->schedule.Due() || (due == next->schedule.Due() && t.sequence < next->sequence))
            next = &t;
    }
    return next;
}

bool HeadlessWindowSystem::ShowsOnScreen(const Window& window) { return window.visible; }

void HeadlessWindowSystem::WindowDestroyed(Window& window)
{
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == &window; });
}

void HeadlessWindowSystem::TextChanged(Window& window)
{
    if (m_observer)
        m_observer->OnText(window);
}

void HeadlessWindowSystem::CheckChanged(Window& window)
{
    if (m_observer)
        m_observer->OnCheck(window);
}

void HeadlessWindowSystem::SetTimer(Window& window, UINT_PTR id, UINT periodMs)
{
    KillTimer(window, id);
    m_timers.push_back(Timer{&window, id, TimerSchedule(m_now, periodMs), m_nextSequence++});
}

void HeadlessWindowSystem::KillTimer(Window& window, UINT_PTR id)
{
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == &window && t.id == id; });
}

int HeadlessWindowSystem::RunModal(Window& dialog)
{
    if (dialog.kind != WindowKind::PropertySheet) {
        if (m_observer)
            m_observer->OnDialog(dialog);
        return IDOK;
    }
    m_modalStack.push_back(&dialog);
    m_results.push_back(ModalResult{&dialog, false, IDCANCEL});
    auto isEnded = [&] {
        auto it =
            std::find_if(m_results.begin(), m_results.end(), [&](const ModalResult& r) { return r.dialog == &dialog; });
        return it->ended;
    };
    while (!isEnded())
        if (!m_source || !m_source->NextEvent(*this, dialog))
            EndModal(dialog, IDCANCEL);
    auto it =
        std::find_if(m_results.begin(), m_results.end(), [&](const ModalResult& r) { return r.dialog == &dialog; });
    const int result = it->result;
    m_results.erase(it);
    m_modalStack.pop_back();
    return result;
}

void HeadlessWindowSystem::EndModal(Window& dialog, int result)
{
    for (ModalResult& r : m_results)
        if (r.dialog == &dialog && !r.ended) {
            r.ended = true;
            r.result = result;
        }
}

int HeadlessWindowSystem::MessageBox(Window*, const std::string& text, const std::string& caption, UINT type)
{
    if (m_observer)
        m_observer->OnMessageBox(caption, text, type);
    return IDOK;
}

void HeadlessWindowSystem::Sleep(DWORD ms)
{
    m_now += ms;
    if (m_observer)
        m_observer->OnSleep(ms);
}
