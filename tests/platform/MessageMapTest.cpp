// Message maps chain to their base class: a message goes to the most derived class's entry
// for it, and a class whose map lacks the entry, or that has no map of its own, reaches its
// base's handler.
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int ReadButton = 7;

class BaseWindow : public CWnd {
public:
    std::vector<std::string> calls;

protected:
    void OnShowWindow(BOOL show, UINT) { calls.push_back(show ? "base show" : "base hide"); }
    void OnTimer(UINT_PTR id) { calls.push_back("base timer " + std::to_string(id)); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
END_MESSAGE_MAP()

// Adds a button of its own and leaves showing and ticking to its base.
class ButtonWindow : public BaseWindow {
    void OnRead() { calls.push_back("read"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonWindow, BaseWindow)
ON_BN_CLICKED(ReadButton, &ButtonWindow::OnRead)
END_MESSAGE_MAP()

// Handles ticks itself.
class OwnTimerWindow : public BaseWindow {
protected:
    void OnTimer(UINT_PTR id) { calls.push_back("own timer " + std::to_string(id)); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnTimerWindow, BaseWindow)
ON_WM_TIMER()
END_MESSAGE_MAP()

// No map at all.
class PlainWindow : public BaseWindow {};

void SendAll(CWnd& window)
{
    window.SendMessage(WM_SHOWWINDOW, TRUE, 0);
    window.SendMessage(WM_TIMER, 1, 0);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(ReadButton, BN_CLICKED), 0);
    window.SendMessage(WM_SHOWWINDOW, FALSE, 0);
}

TEST(MessageMap, AMapWithoutAnEntryReachesTheBaseHandler)
{
    ButtonWindow window;
    SendAll(window);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base show", "base timer 1", "read", "base hide"}));
}

TEST(MessageMap, TheMostDerivedEntryWins)
{
    OwnTimerWindow window;
    SendAll(window);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base show", "own timer 1", "base hide"}));
}

TEST(MessageMap, AClassWithoutAMapUsesItsBasesMap)
{
    PlainWindow window;
    SendAll(window);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base show", "base timer 1", "base hide"}));
}

} // namespace
