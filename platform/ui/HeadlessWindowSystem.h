#pragma once
// A window system without a display. Time is a virtual clock that moves only when told;
// a property sheet's modal loop takes its events from an event source; message boxes and
// other modal dialogs are recorded and closed at once.
#include "platform/ui/TimerSchedule.h"
#include "platform/ui/WindowSystem.h"

#include <cstdint>
#include <vector>

class HeadlessWindowSystem;

// Feeds a modal loop: each call performs one event (a user action or passing time) on the
// running sheet; false when it has no more events, which closes the sheet.
class ModalEventSource {
public:
    virtual ~ModalEventSource() = default;
    virtual bool NextEvent(HeadlessWindowSystem& system, Window& modal) = 0;
};

// Learns what the program shows; every call comes after the window record was changed.
class HeadlessObserver {
public:
    virtual ~HeadlessObserver() = default;
    virtual void OnText(Window&) {}
    virtual void OnCheck(Window&) {}
    virtual void OnMessageBox(const std::string& /*caption*/, const std::string& /*text*/, UINT /*type*/) {}
    virtual void OnDialog(Window&) {}
    virtual void OnSleep(DWORD /*ms*/) {}
};

class HeadlessWindowSystem : public WindowSystem {
public:
    void SetEventSource(ModalEventSource* source) { m_source = source; }
    void SetObserver(HeadlessObserver* observer) { m_observer = observer; }

    std::int64_t Now() const { return m_now; }
    // Lets ms of virtual time pass, firing every timer tick due in it, in order.
    void AdvanceClock(std::int64_t ms);
    // Timer ticks still to come, for tests: (window, id) pairs.
    std::size_t ActiveTimerCount() const { return m_timers.size(); }
    bool HasTimer(const Window& window, UINT_PTR id) const;
    // Dialogs whose modal loop is running, innermost last.
    const std::vector<Window*>& ModalStack() const { return m_modalStack; }

    void WindowCreated(Window&) override {}
    void WindowDestroyed(Window& window) override;
    void TextChanged(Window& window) override;
    void CheckChanged(Window& window) override;
    void ModifyChanged(Window&) override {}
    void VisibilityChanged(Window&) override {}
    void ActiveTabChanged(Window&) override {}
    void SetTimer(Window& window, UINT_PTR id, UINT periodMs) override;
    void KillTimer(Window& window, UINT_PTR id) override;
    int RunModal(Window& dialog) override;
    void EndModal(Window& dialog, int result) override;
    int MessageBox(Window* owner, const std::string& text, const std::string& caption, UINT type) override;
    void Sleep(DWORD ms) override;

private:
    struct Timer {
        Window* window;
        UINT_PTR id;
        TimerSchedule schedule;
        std::uint64_t sequence; // keeps ticks due at the same time in the order they were set
    };
    struct ModalResult {
        Window* dialog;
        bool ended;
        int result;
    };

    Timer* NextDueTimer(std::int64_t until);
    static bool ShowsOnScreen(const Window& window);

    std::int64_t m_now = 0;
    std::uint64_t m_nextSequence = 0;
    std::vector<Timer> m_timers;
    std::vector<Window*> m_modalStack;
    std::vector<ModalResult> m_results;
    ModalEventSource* m_source = nullptr;
    HeadlessObserver* m_observer = nullptr;
};
