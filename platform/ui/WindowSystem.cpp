#include "platform/ui/WindowSystem.h"

#include "platform/ui/HeadlessWindowSystem.h"

namespace {
WindowSystem* g_system = nullptr;

WindowSystem& DefaultSystem()
{
    static HeadlessWindowSystem system;
    return system;
}
} // namespace

WindowSystem& GetWindowSystem() { return g_system ? *g_system : DefaultSystem(); }

void SetWindowSystem(WindowSystem* system) { g_system = system; }

void Sleep(DWORD ms) { GetWindowSystem().Sleep(ms); }
