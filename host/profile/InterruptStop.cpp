#include "host/profile/InterruptStop.h"

#include <csignal>

namespace {
std::atomic<bool> g_stopRequested{false};
struct sigaction g_previous {};

void OnInterrupt(int) { g_stopRequested.store(true); }
} // namespace

InterruptStop::InterruptStop()
{
    g_stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // After the first Ctrl-C the default comes back, so a second one ends the process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &g_previous);
}

InterruptStop::~InterruptStop() { sigaction(SIGINT, &g_previous, nullptr); }

const std::atomic<bool>& InterruptStop::Flag() const { return g_stopRequested; }
