#pragma once
// Runs the control's sheet headless over the node double. A test opens the sheet with the
// steps a user takes inside it; after them the fixture presses "Exit". Everything the node is
// asked, every pause and every message box go into one log, in order:
//   "read NV LENGTH", "write NV HEX", "name LENGTH", "sleep MS", "msgbox TEXT", "text ID TEXT".
#include "tests/support/PrintedValue.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TestNode.h"

#include <gtest/gtest.h>

#include <functional>

// Tabs of the sheet.
enum SheetTab { NodeInformationTab, MovementdetectorTab, LuxTab, Zone1Tab, Zone2Tab, CommonTab, ManualControlTab };

// The bytes the node holds in an NV, and the text its field shows for them.
struct ShownCase {
    LONG nv;
    const char* bytes;
    int controlId;
    const char* text;
};

inline void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << "{nv " << PrintedValue(c.nv) << ", bytes " << PrintedValue(c.bytes) << ", controlId "
         << PrintedValue(c.controlId) << ", text " << PrintedValue(c.text) << "}";
}

// The events of a, then those of b.
inline EventLog Concat(EventLog a, const EventLog& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type;
};

class PageFixture : public testing::Test {
protected:
    PageFixture();

    // Opens the sheet through the control's properties verb, runs steps inside it, then
    // presses "Exit".
    void OpenSheet(const std::function<void()>& steps);
    // Which node interfaces the site hands out.
    void Offer(bool read, bool write);

    // User actions on the visible page; they fail the test when the page lacks the control.
    void SelectTab(SheetTab tab) { driver.SelectTab(tab); }
    void Type(int controlId, const std::string& text) { driver.Type(controlId, text); }
    void Click(int controlId) { driver.Click(controlId); }
    void SetCheck(int controlId, int check) { driver.SetCheck(controlId, check); }
    void Wait(std::int64_t ms) { driver.Wait(ms); }
    std::string Text(int controlId) { return driver.Text(controlId); }
    int CheckOf(int controlId) { return driver.CheckOf(controlId); }

    // The log position now, and the node traffic ("read"/"write") logged since a position.
    std::size_t Mark() const { return log.Mark(); }
    EventLog TrafficSince(std::size_t mark) const;
    // The events since a position that are no reads.
    EventLog AllButReadsSince(std::size_t mark) const;
    // All the events since a position.
    EventLog EventsSince(std::size_t mark) const;
    std::vector<MessageBoxRecord> MessageBoxes() const;
    // References the sheet holds on the node interfaces.
    int NodeReferences();

    SheetLog log;
    TestNode node;
    SheetDriver driver{node};
    HeadlessWindowSystem& system = driver.System();
};
