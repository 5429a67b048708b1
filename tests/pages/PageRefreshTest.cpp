// Showing a page reads its configuration values, then its live values, and starts a 2 s timer
// that reads the live values while the page stays shown; hiding it stops every read.
#include "res/CommonPageIds.h"
#include "res/ManualControlPageIds.h"
#include "res/MovementDetectorPageIds.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PrintedValue.h"

namespace {

// One page's expected traffic, as exact log lines in call order, so a read that moves, goes
// missing or turns up twice fails the comparison.
struct RefreshCase {
    const char* name;
    SheetTab tab;
    int readButton; // 0 on a page without one
    // Empty for Lux, so its showing is expected to log the live reads alone.
    EventLog configReads;
    EventLog liveReads;
};

void PrintTo(const RefreshCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", tab " << PrintedValue(c.tab) << ", configReads "
         << PrintedValue(c.configReads) << ", liveReads " << PrintedValue(c.liveReads) << "}";
}

// The read button suite picks entries 0, 2 and 3 by index, so inserting or reordering rows here
// changes which pages it runs on.
const RefreshCase RefreshCases[] = {
    {"Movementdetector",
     MovementdetectorTab,
     movement_detector_page_ids::Read,
     {"read 1 31", "read 3 31", "read 36 31", "read 37 31"},
     {"read 4 31", "read 5 31", "read 0 31", "read 2 31"}},
    {"Lux", LuxTab, 0, {}, {"read 58 31", "read 59 31"}},
    {"Common",
     CommonTab,
     common_page_ids::Read,
     {"read 50 31", "read 51 31"},
     {"read 53 31", "read 47 31", "read 52 31", "read 46 31"}},
    {"ManualControl",
     ManualControlTab,
     manual_control_page_ids::Read,
     {"read 34 31", "read 35 31", "read 39 31", "read 38 31"},
     {"read 8 31", "read 9 31", "read 16 31", "read 6 31", "read 17 31", "read 7 31"}},
};

class PageRefreshTest : public PageFixture, public testing::WithParamInterface<RefreshCase> {};

// Exact comparison of the traffic also proves that a tick repeats no configuration read.
TEST_P(PageRefreshTest, ShowReadsConfigThenLiveAndTicksReadLiveOnly)
{
    const RefreshCase& c = GetParam();
    OpenSheet([&] {
        std::size_t mark = Mark();
        SelectTab(c.tab);
        EXPECT_EQ(TrafficSince(mark), Concat(c.configReads, c.liveReads));

        // Stopping at 1999 ms and then adding 1 ms pins the period from both sides: a shorter
        // timer fails the empty check, a longer one the check after it.
        mark = Mark();
        Wait(1999);
        EXPECT_EQ(TrafficSince(mark), EventLog{});
        Wait(1);
        EXPECT_EQ(TrafficSince(mark), c.liveReads);
        // A fresh mark counts the second tick alone, which shows that the timer repeats instead of
        // firing once.
        mark = Mark();
        Wait(2000);
        EXPECT_EQ(TrafficSince(mark), c.liveReads);
    });
}

TEST_P(PageRefreshTest, HiddenPageReadsNothingAndShowingAgainRestartsTheCycle)
{
    const RefreshCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(c.tab);
        // Leaves the timer halfway. Had it survived hiding, its ticks would fall at 2000, 4000 and
        // so on up to 12000 ms after the first showing; the page is shown again at 11000 ms, so
        // the one at 12000 would break the 1999 ms of silence expected below.
        Wait(1000);
        SelectTab(NodeInformationTab);
        // Hiding has to end the timer itself, not just ignore its ticks, and the node information
        // page must not start one of its own.
        EXPECT_EQ(system.ActiveTimerCount(), 0u);
        std::size_t mark = Mark();
        Wait(10000);
        EXPECT_EQ(TrafficSince(mark), EventLog{});

        mark = Mark();
        SelectTab(c.tab);
        EXPECT_EQ(TrafficSince(mark), Concat(c.configReads, c.liveReads));
        mark = Mark();
        Wait(1999);
        EXPECT_EQ(TrafficSince(mark), EventLog{});
        Wait(1);
        EXPECT_EQ(TrafficSince(mark), c.liveReads);
    });
}

// A suite of its own, because googletest ties parameters to the fixture name; the base class's
// tests are not run again for it.
class PageRefreshReadButtonTest : public PageRefreshTest {};

TEST_P(PageRefreshReadButtonTest, ReadsOnlyTheConfigValues)
{
    const RefreshCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(c.tab);
        const std::size_t mark = Mark();
        Click(c.readButton);
        EXPECT_EQ(TrafficSince(mark), c.configReads);
    });
}

// Becomes the suffix of the test's name, so each case name must be unique within its suite and
// made of letters, digits or underscores.
std::string CaseName(const testing::TestParamInfo<RefreshCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(, PageRefreshTest, testing::ValuesIn(RefreshCases), CaseName);
// Lux has no Read button.
INSTANTIATE_TEST_SUITE_P(, PageRefreshReadButtonTest,
                         testing::Values(RefreshCases[0], RefreshCases[2], RefreshCases[3]), CaseName);

// Typed entries that were not written are replaced by the node's values on the next showing.
using PageRefreshSheetTest = PageFixture;

TEST_F(PageRefreshSheetTest, ShowingAgainDiscardsUnwrittenEntries)
{
    // 007D is 125 tenths of a second, which the field shows as 12 whole seconds.
    node.Set(1, "007D");
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        Type(movement_detector_page_ids::Pir1HoldTime, "99");
        SelectTab(LuxTab);
        // The second showing reads NV 1 again, and that value replaces the "99" that was never
        // written.
        SelectTab(MovementdetectorTab);
        EXPECT_EQ(Text(movement_detector_page_ids::Pir1HoldTime), "12");
    });
}

} // namespace
