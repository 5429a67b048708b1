#pragma once
// Runs the control's sheet headless over a fake node. A test opens the sheet with the steps a
// user takes inside it; after them the fixture presses "Exit". Everything the node is asked,
// every pause and every message box go into one event log, in order:
//   "read NV LENGTH", "write NV HEX", "sleep MS", "msgbox TEXT", "text ID TEXT".
#include "platform/ui/HeadlessWindowSystem.h"
#include "tests/pages/FakeClientSite.h"
#include "tests/pages/FakeNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Tabs of the sheet.
enum SheetTab { NodeInformationTab, MovementdetectorTab, LuxTab, Zone1Tab, Zone2Tab, CommonTab, ManualControlTab };

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type;
};

class PageFixture : public testing::Test, private HeadlessObserver, private ModalEventSource {
protected:
    PageFixture();
    ~PageFixture() override;

    // Opens the sheet through the control's properties verb, runs steps inside it, then
    // presses "Exit".
    void OpenSheet(const std::function<void()>& steps);

    // User actions on the visible page; they fail the test when the page lacks the control.
    void SelectTab(SheetTab tab);
    void Type(int controlId, const std::string& text);
    void Click(int controlId);
    void Wait(std::int64_t ms) { system.AdvanceClock(ms); }
    std::string Text(int controlId);

    // The log position now, and the node traffic ("read"/"write") logged since a position.
    std::size_t Mark() const { return log.size(); }
    EventLog TrafficSince(std::size_t mark) const;
    // The events since a position that are no reads.
    EventLog AllButReadsSince(std::size_t mark) const;

    EventLog log;
    FakeNode node{log};
    FakeClientSite site{node};
    HeadlessWindowSystem system;
    std::vector<MessageBoxRecord> messageBoxes;

private:
    Window& VisiblePage() const;
    Window& Control(int controlId) const;

    void OnText(Window& window) override;
    void OnMessageBox(const std::string& caption, const std::string& text, UINT type) override;
    void OnSleep(DWORD ms) override;
    bool NextEvent(HeadlessWindowSystem& system, Window& modal) override;

    std::function<void()> m_steps;
    // Stands in for a control the page lacks, after the failure is reported.
    std::unique_ptr<Window> m_missing;
    Window* m_sheet = nullptr;
};
