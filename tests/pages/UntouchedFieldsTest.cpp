// "Write" leaves alone what the user did not touch: every editable field of the five editing
// pages, holding a node value that its display rounds, is written back byte for byte when the
// user did not edit it, and encoded from its text as before once the user typed into it (even
// the same text). Both presses make the same calls in the same order.
#include "host/base/Hex.h"
#include "res/CommonPageIds.h"
#include "res/ManualControlPageIds.h"
#include "res/MovementDetectorPageIds.h"
#include "res/Zone1PageIds.h"
#include "res/Zone2PageIds.h"
#include "tests/pages/PageFixture.h"

#include <algorithm>

namespace {
namespace md = movement_detector_page_ids;
namespace zone1 = zone1_page_ids;
namespace zone2 = zone2_page_ids;
namespace common = common_page_ids;
namespace manual = manual_control_page_ids;

// The three strings form a chain: nodeValue is displayed as shown, and shown encodes to typedBack.
// For example 007D is 125 tenths, shows "12", and "12" typed back is 120 tenths, 0078. Where the
// last bytes differ from the first, the test can tell a kept value from an encoded one.
struct UntouchedCase {
    const char* name;
    SheetTab tab;
    int writeButton;
    int controlId;
    LONG nv;
    const char* nodeValue; // what the node holds
    const char* shown;     // what the field shows of it
    const char* typedBack; // the bytes that typing the shown text back sends
};

// The name is enough to find the row, so the other members are left out of failure output.
void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }

// The calls of node traffic without the bytes written.
EventLog CallsOf(const EventLog& traffic)
{
    EventLog calls;
    // Cutting a write at its last space drops the bytes: "write 1 007D" becomes "write 1". Reads
    // keep their length, so a changed read length still counts as a different call.
    for (const std::string& event : traffic)
        calls.push_back(event.starts_with("write ") ? event.substr(0, event.rfind(' ')) : event);
    return calls;
}

// The bytes of each write to nv in traffic.
std::vector<std::string> WritesTo(LONG nv, const EventLog& traffic)
{
    // The space after the number matters: without it, NV 1 would also match "write 13 0009".
    const std::string prefix = "write " + std::to_string(nv) + " ";
    std::vector<std::string> writes;
    for (const std::string& event : traffic)
        if (event.starts_with(prefix))
            writes.push_back(event.substr(prefix.size()));
    return writes;
}

class UntouchedFieldsFieldTest : public PageFixture, public testing::WithParamInterface<UntouchedCase> {
protected:
    // Each write of traffic sends the first bytes of what the node held before it.
    void ExpectEveryWriteSendsWhatTheNodeHeld(const EventLog& traffic, const std::map<LONG, Bytes>& before)
    {
        // Checks the neighbours of the field under test too: an untouched field anywhere on the
        // page must not change its NV.
        for (const std::string& event : traffic) {
            if (!event.starts_with("write "))
                continue;
            const std::size_t space = event.rfind(' ');
            // The number lies between the six characters of "write " and the last space: in "write
            // 36 01F5" that space is at 8, so two characters from position 6 give 36.
            const LONG nv = std::stol(event.substr(6, space - 6));
            const std::string sent = event.substr(space + 1);
            // An NV that is not in the snapshot counts as two zero bytes.
            const Bytes& held = before.count(nv) ? before.at(nv) : Bytes{0, 0};
            // The held value is cut to the length sent, so a write may be shorter than what the
            // node stores. A write longer than the held value fails, as there is nothing to match
            // its tail.
            EXPECT_EQ(sent, HexFromBytes(held).substr(0, sent.size())) << event;
        }
    }
};

// Presses "Write" twice in one sheet, first untouched and then after typing, so that the two
// traffics can be compared with each other.
TEST_P(UntouchedFieldsFieldTest, KeepsTheNodesBytesUntilTheUserTypesThenEncodesTheText)
{
    const UntouchedCase& c = GetParam();
    node.Set(c.nv, c.nodeValue);
    OpenSheet([&] {
        SelectTab(c.tab);
        // Confirms the rounding the case relies on before anything is written; if the display
        // differs, the remaining steps would prove nothing.
        ASSERT_EQ(Text(c.controlId), c.shown);
        // Taken before the first press, because the writes change the node. The loop covers NVs 0
        // to 61, and 61 is the highest one used in the table.
        std::map<LONG, Bytes> before;
        for (LONG nv = 0; nv < 62; ++nv)
            before[nv] = node.Value(nv);

        std::size_t mark = Mark();
        Click(c.writeButton);
        const EventLog untouched = TrafficSince(mark);
        // Comparing with a one-element list also demands that the NV is written exactly once.
        EXPECT_EQ(WritesTo(c.nv, untouched), std::vector<std::string>{c.nodeValue});
        ExpectEveryWriteSendsWhatTheNodeHeld(untouched, before);

        // The text does not change here, so a page that merely compared old and new text would
        // still send the node's bytes. The typing itself has to mark the field as edited.
        Type(c.controlId, c.shown);
        mark = Mark();
        Click(c.writeButton);
        const EventLog typed = TrafficSince(mark);
        EXPECT_EQ(WritesTo(c.nv, typed), std::vector<std::string>{c.typedBack});

        // The bytes may differ between the presses, as 007D and 0078 do, so just the NVs, read
        // lengths and order are compared.
        EXPECT_EQ(CallsOf(untouched), CallsOf(typed));
        EXPECT_TRUE(MessageBoxes().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(
    , UntouchedFieldsFieldTest,
    testing::Values(
        UntouchedCase{"MdHoldTime1", MovementdetectorTab, md::Write, md::Pir1HoldTime, 1, "007D", "12", "0078"},
        UntouchedCase{"MdHoldTime2", MovementdetectorTab, md::Write, md::Pir2HoldTime, 3, "FFFF", "6553", "FFFA"},
        UntouchedCase{"MdHeartbeat1", MovementdetectorTab, md::Write, md::Pir1HeartbeatTime, 36, "01F5", "0.5", "01F4"},
        UntouchedCase{"MdHeartbeat2", MovementdetectorTab, md::Write, md::Pir2HeartbeatTime, 37, "FFFF", "65.5",
                      "FFDC"},
        UntouchedCase{"Z1RampTime", Zone1Tab, zone1::Write, zone1::LightRampTime, 25, "007D", "12", "0078"},
        UntouchedCase{"Z1LuxLevel", Zone1Tab, zone1::Write, zone1::MaintainedLuxLevel, 24, "FFFF", "65535", "FFFF"},
        UntouchedCase{"Z1MinLevel", Zone1Tab, zone1::Write, zone1::MinLightLevel, 55, "4B", "38", "4C"},
        UntouchedCase{"Z1MaxLevel", Zone1Tab, zone1::Write, zone1::MaxLightLevel, 54, "01", "0", "00"},
        UntouchedCase{"Z1VavHoldTime", Zone1Tab, zone1::Write, zone1::VavHoldTime, 41, "FFFF", "6553", "FFFA"},
        UntouchedCase{"Z1SecondaryHoldTime", Zone1Tab, zone1::Write, zone1::SecondaryHoldTime, 13, "0009", "0", "0000"},
        UntouchedCase{"Z1Light2Offset", Zone1Tab, zone1::Write, zone1::Light2Offset, 48, "1234", "4660", "1234"},
        UntouchedCase{"Z2RampTime", Zone2Tab, zone2::Write, zone2::LightRampTime, 29, "FFFF", "6553", "FFFA"},
        UntouchedCase{"Z2LuxLevel", Zone2Tab, zone2::Write, zone2::MaintainedLuxLevel, 28, "0001", "1", "0001"},
        UntouchedCase{"Z2MinLevel", Zone2Tab, zone2::Write, zone2::MinLightLevel, 60, "C9", "100", "C8"},
        UntouchedCase{"Z2MaxLevel", Zone2Tab, zone2::Write, zone2::MaxLightLevel, 61, "4B", "38", "4C"},
        UntouchedCase{"Z2VavHoldTime", Zone2Tab, zone2::Write, zone2::VavHoldTime, 43, "007D", "12", "0078"},
        UntouchedCase{"Z2SecondaryHoldTime", Zone2Tab, zone2::Write, zone2::SecondaryHoldTime, 15, "0013", "1", "000A"},
        UntouchedCase{"Z2Light2Displacement", Zone2Tab, zone2::Write, zone2::Light2Displacement, 49, "FFFF", "65535",
                      "FFFF"},
        UntouchedCase{"CommonTimeBeforeOff", CommonTab, common::Write, common::TimeBeforeOff, 51, "007D", "12", "0078"},
        UntouchedCase{"CommonTimeBeforeOn", CommonTab, common::Write, common::TimeBeforeOn, 50, "FFFF", "6553", "FFFA"},
        UntouchedCase{"ManualLongPush12", ManualControlTab, manual::Write, manual::LongPushTime12, 34, "000F", "1",
                      "000A"},
        UntouchedCase{"ManualLongPush34", ManualControlTab, manual::Write, manual::LongPushTime34, 35, "FFFF", "6553",
                      "FFFA"},
        UntouchedCase{"ManualRampTime12", ManualControlTab, manual::Write, manual::RampTime12, 39, "FB", "-5", "FB"},
        UntouchedCase{"ManualRampTime34", ManualControlTab, manual::Write, manual::RampTime34, 38, "80", "-128", "80"}),
    [](const testing::TestParamInfo<UntouchedCase>& info) { return info.param.name; });

// When a field counts as untouched, on pages with and without a read before each write.

using UntouchedFieldsTest = PageFixture;

TEST_F(UntouchedFieldsTest, AnUntouchedFieldSendsTheReadItShowsNotTheReadBeforeTheWrite)
{
    node.Set(1, "007D");
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        // Changes the node behind the page's back, so the value on display and the one read just
        // before the write are different.
        node.Set(1, "0050");
        const std::size_t mark = Mark();
        Click(md::Write);
        const EventLog traffic = TrafficSince(mark);
        // Guards the two index accesses below.
        ASSERT_GE(traffic.size(), 2u);
        EXPECT_EQ(traffic[0], "read 1 32");
        // 007D is the value behind the "12" on display; 0050 would mean that the later read had
        // replaced it.
        EXPECT_EQ(traffic[1], "write 1 007D");
    });
}

TEST_F(UntouchedFieldsTest, ReadingTheFieldAgainUndoesWhatTheUserTyped)
{
    node.Set(1, "007D");
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        // If this entry still counted as edited, the write would carry 50 tenths, 0032.
        Type(md::Pir1HoldTime, "5");
        Click(md::Read);
        ASSERT_EQ(Text(md::Pir1HoldTime), "12");
        const std::size_t mark = Mark();
        Click(md::Write);
        EXPECT_EQ(WritesTo(1, TrafficSince(mark)), std::vector<std::string>{"007D"});
    });
}

TEST_F(UntouchedFieldsTest, AFailedReadKeepsTheBytesOfTheLastReadThatSetTheField)
{
    node.Set(34, "007D");
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        node.Set(34, "0050");
        // The node now holds 0050 but refuses to give it out, so neither the text nor the
        // remembered bytes may move to the new value.
        node.FailReads(34);
        Click(manual::Read);
        ASSERT_EQ(Text(manual::LongPushTime12), "12");
        const std::size_t mark = Mark();
        Click(manual::Write);
        EXPECT_EQ(WritesTo(34, TrafficSince(mark)), std::vector<std::string>{"007D"});
    });
}

TEST_F(UntouchedFieldsTest, ATypedFieldWhoseReadFailsKeepsTheTypedEntry)
{
    node.Set(34, "007D");
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        // The same text the field already shows. Only the bytes sent can reveal whether the edit
        // is remembered: 0078 if it is, 007D if the failed read has wrongly reset the field to
        // untouched.
        Type(manual::LongPushTime12, "12");
        node.FailReads(34);
        Click(manual::Read);
        const std::size_t mark = Mark();
        Click(manual::Write);
        EXPECT_EQ(WritesTo(34, TrafficSince(mark)), std::vector<std::string>{"0078"});
    });
}

} // namespace
