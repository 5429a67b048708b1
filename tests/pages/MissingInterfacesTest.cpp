// A sheet without one of the node interfaces: the pages make no call through the missing one.
#include "res/CommonPageIds.h"
#include "res/LuxPageIds.h"
#include "res/ManualControlPageIds.h"
#include "res/MovementDetectorPageIds.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PrintedValue.h"

#include <utility>

namespace {

struct MissingCase {
    const char* name;
    bool offerRead;
    bool offerWrite;
    SheetTab tab;
    std::vector<std::pair<int, std::string>> entries;
    int button;
    EventLog traffic;
    int sleeps;
};

void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", offerRead " << PrintedValue(c.offerRead) << ", offerWrite "
         << PrintedValue(c.offerWrite) << ", tab " << PrintedValue(c.tab) << ", entries " << PrintedValue(c.entries)
         << ", button " << PrintedValue(c.button) << ", traffic " << PrintedValue(c.traffic) << ", sleeps "
         << PrintedValue(c.sleeps) << "}";
}

const std::vector<std::pair<int, std::string>> MovementEntries{{movement_detector_page_ids::Pir1HoldTime, "1"},
                                                               {movement_detector_page_ids::Pir2HoldTime, "2"},
                                                               {movement_detector_page_ids::Pir1HeartbeatTime, "1"},
                                                               {movement_detector_page_ids::Pir2HeartbeatTime, "2"}};
const std::vector<std::pair<int, std::string>> ManualEntries{{manual_control_page_ids::LongPushTime12, "1"},
                                                             {manual_control_page_ids::LongPushTime34, "2"},
                                                             {manual_control_page_ids::RampTime12, "3"},
                                                             {manual_control_page_ids::RampTime34, "4"}};

const MissingCase MissingCases[] = {
    {"NoneMovementWrite", false, false, MovementdetectorTab, MovementEntries, movement_detector_page_ids::Write, {}, 0},
    {"NoneCommonReset", false, false, CommonTab, {}, common_page_ids::Reset01Light1, {}, 0},
    {"ReadOnlyMovementWriteOnlyReadsBack",
     true,
     false,
     MovementdetectorTab,
     MovementEntries,
     movement_detector_page_ids::Write,
     {"read 1 31", "read 3 31", "read 36 31", "read 37 31"},
     0},
    {"ReadOnlyManualWriteOnlyReadsBack",
     true,
     false,
     ManualControlTab,
     ManualEntries,
     manual_control_page_ids::Write,
     {"read 34 31", "read 35 31", "read 39 31", "read 38 31"},
     0},
    {"ReadOnlyCommonReset", true, false, CommonTab, {}, common_page_ids::Reset02Light1, {}, 0},
    {"WriteOnlyMovementWriteNeedsTheReadFirst",
     false,
     true,
     MovementdetectorTab,
     MovementEntries,
     movement_detector_page_ids::Write,
     {},
     0},
    {"WriteOnlyManualWrite",
     false,
     true,
     ManualControlTab,
     ManualEntries,
     manual_control_page_ids::Write,
     {"write 34 000A", "write 35 0014", "write 39 03", "write 38 04"},
     0},
    {"WriteOnlyCommonReset",
     false,
     true,
     CommonTab,
     {},
     common_page_ids::Reset02Light1,
     {"write 45 000D", "write 45 0000"},
     2},
};

class MissingInterfacesTest : public PageFixture, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingInterfacesTest, PageCallsOnlyThroughTheInterfacesItHas)
{
    const MissingCase& c = GetParam();
    Offer(c.offerRead, c.offerWrite);
    OpenSheet([&] {
        std::size_t mark = Mark();
        SelectTab(c.tab);
        Wait(4000);
        if (!c.offerRead) {
            EXPECT_EQ(TrafficSince(mark), EventLog{});
        }
        for (const auto& [id, text] : c.entries)
            Type(id, text);
        mark = Mark();
        Click(c.button);
        EXPECT_EQ(TrafficSince(mark), c.traffic);
        const EventLog events = AllButReadsSince(mark);
        EXPECT_EQ(
            std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("sleep"); }),
            c.sleeps);
    });
    EXPECT_EQ(NodeReferences(), 0);
}

INSTANTIATE_TEST_SUITE_P(, MissingInterfacesTest, testing::ValuesIn(MissingCases),
                         [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

using MissingInterfacesSheetTest = PageFixture;

TEST_F(MissingInterfacesSheetTest, WithoutAnyInterfaceTheSheetSaysSoOnceAndThePagesStayEmpty)
{
    Offer(false, false);
    node.Set(58, "01F4");
    OpenSheet([&] {
        SelectTab(LuxTab);
        Wait(2000);
        EXPECT_EQ(Text(lux_page_ids::Sensor1MeasuredLevel), "");
    });
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "Node not available!");
}

} // namespace
