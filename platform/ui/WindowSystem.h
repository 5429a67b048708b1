#pragma once
// What the window layer asks of the system that displays its windows. One window system
// serves a process; the host chooses it at start-up (headless or windowed).
#include "platform/ui/UiDefs.h"

#include <string>

class Window;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // A window record was created (parents before their children) or is about to be destroyed
    // (children before their parents).
    virtual void WindowCreated(Window& window) = 0;
    virtual void WindowDestroyed(Window& window) = 0;

    // The program changed what a window shows; a windowed system repaints it at once.
    virtual void TextChanged(Window& window) = 0;
    virtual void CheckChanged(Window& window) = 0;
    // The program set whether an edit counts as changed by the user.
    virtual void ModifyChanged(Window& window) = 0;
    virtual void VisibilityChanged(Window& window) = 0;
    virtual void ActiveTabChanged(Window& sheet) = 0;

    // Timers: after SetTimer at time t, WM_TIMER reaches the window at t+period, t+2*period, ...
    // while it is visible, until KillTimer or its destruction.
    virtual void SetTimer(Window& window, UINT_PTR id, UINT periodMs) = 0;
    virtual void KillTimer(Window& window, UINT_PTR id) = 0;

    // Runs a modal loop for the dialog until EndModal is called on it; returns its result.
    virtual int RunModal(Window& dialog) = 0;
    virtual void EndModal(Window& dialog, int result) = 0;

    virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption, UINT type) = 0;

    // Blocks the calling thread without handling messages.
    virtual void Sleep(DWORD ms) = 0;
};

// The process's window system. Until one is set, a headless system without an event source
// serves (modal loops end at once).
WindowSystem& GetWindowSystem();
void SetWindowSystem(WindowSystem* system);

// Blocks the user-interface thread for ms milliseconds.
void Sleep(DWORD ms);
