#include "res/ManualControlPageIds.h"
#include "tests/pages/PageFixture.h"

namespace {
namespace manual = manual_control_page_ids;

class ManualControlPageShowsTest : public PageFixture, public testing::WithParamInterface<ShownCase> {};

TEST_P(ManualControlPageShowsTest, DecodesTheNvIntoItsField)
{
    const ShownCase& c = GetParam();
    node.Set(c.nv, c.bytes);
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        EXPECT_EQ(Text(c.controlId), c.text);
    });
}

INSTANTIATE_TEST_SUITE_P(
    , ManualControlPageShowsTest,
    testing::Values(ShownCase{8, "C8", manual::NviSwitch1, "100"}, ShownCase{9, "64", manual::NviSwitch3, "50"},
                    ShownCase{16, "00", manual::NvoSwitch1, "0"}, ShownCase{6, "FE", manual::NvoSwitch2, "127"},
                    ShownCase{17, "C8FF", manual::NvoSwitch3, "100"}, ShownCase{7, "0A", manual::NvoSwitch4, "5"},
                    ShownCase{34, "000F", manual::LongPushTime12, "1"},
                    ShownCase{35, "012C", manual::LongPushTime34, "30"}, ShownCase{39, "FB", manual::RampTime12, "-5"},
                    ShownCase{38, "7F", manual::RampTime34, "127"}));

using ManualControlPageTest = PageFixture;

TEST_F(ManualControlPageTest, ManualControlWriteSendsItsFourNvsInOrderThenReadsThemBack)
{
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Type(manual::LongPushTime12, "1.5");
        Type(manual::LongPushTime34, "30");
        Type(manual::RampTime12, "-5");
        Type(manual::RampTime34, "2.7");
        const std::size_t mark = Mark();
        Click(manual::Write);
        EXPECT_EQ(TrafficSince(mark),
                  (EventLog{"write 34 000F", "write 35 012C", "write 39 FB", "write 38 02", "read 34 31", "read 35 31",
                            "read 39 31", "read 38 31"}));
        EXPECT_EQ(Text(manual::LongPushTime12), "1");
        EXPECT_EQ(Text(manual::RampTime12), "-5");
        EXPECT_EQ(Text(manual::RampTime34), "2");
        EXPECT_TRUE(MessageBoxes().empty());
    });
}

TEST_F(ManualControlPageTest, ManualControlRefusesRampTimesOutsideASignedByte)
{
    node.Set(39, "01");
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Type(manual::RampTime12, "200");
        Type(manual::RampTime34, "-129");
        const std::size_t mark = Mark();
        Click(manual::Write);
        EXPECT_EQ(TrafficSince(mark),
                  (EventLog{"write 34 0000", "write 35 0000", "read 34 31", "read 35 31", "read 39 31", "read 38 31"}));
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].text,
                  "Sw ramp time (Switch 1 and 2): \"200\" is outside -128 to 127\n"
                  "Sw ramp time (Switch 3 and 4): \"-129\" is outside -128 to 127");
        EXPECT_EQ(Text(manual::RampTime12), "1");
    });
}

} // namespace
