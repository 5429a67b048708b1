// A press of "Write" or "Read" whose node calls fail says so in one "Plugin" message box that
// names each field and why, with the same node calls as when they succeed; showing a page and
// its ticks never show a box. A field that no read ever set says so instead of "is empty".
#include "interfaces/NodeCallResult.h"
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

constexpr const char* kNoAnswer = "the node does not answer";
constexpr const char* kNoAnswerToWrite = "the node does not answer; the value may have been applied: read it back";
constexpr std::size_t kNoFlags = static_cast<std::size_t>(-1);

const std::vector<std::string> kZoneFlags{"Automatic switch ON light 1 and 2 (Light 1 and 2)",
                                          "Automatic switch ON light 3 (Light 3)"};

struct FailurePage {
    const char* name;
    SheetTab tab;
    int readButton;
    int writeButton;
    std::vector<LONG> configNvs;           // what "Read" reads, in order
    std::vector<std::string> configNames;  // the field or check boxes of each of those reads
    std::vector<std::string> writtenNames; // the fields "Write" writes, in order
    std::size_t flagsAt;                   // where the zone flags come among the writes
    bool readsBack;                        // "Write" reads the configuration back
};

void PrintTo(const FailurePage& page, std::ostream* out) { *out << page.name; }

const FailurePage kPages[] = {
    {"Movementdetector",
     MovementdetectorTab,
     md::Read,
     md::Write,
     {1, 3, 36, 37},
     {"Hold time (Pir sensor 1)", "Hold time (Pir sensor 2)", "Heartbeat time (Pir sensor 1)",
      "Heartbeat time (Pir sensor 2)"},
     {"Hold time (Pir sensor 1)", "Hold time (Pir sensor 2)", "Heartbeat time (Pir sensor 1)",
      "Heartbeat time (Pir sensor 2)"},
     kNoFlags,
     true},
    {"Zone1",
     Zone1Tab,
     zone1::Read,
     zone1::Write,
     {25, 24, 55, 54, 40, 41, 13, 48, 57},
     {"Light ramp time (Light 1 and 2)", "Maintained lux level (Light 1 and 2)", "Min light level (Light 1 and 2)",
      "Max light level (Light 1 and 2)", kZoneFlags[0], kZoneFlags[1], "Hold time (Vav actuator)",
      "Secondary hold time (Light 1 and 2)", "Light 2 offset (Light 1 and 2)", "State (Vav actuator)"},
     {"Light ramp time (Light 1 and 2)", "Maintained lux level (Light 1 and 2)", "Min light level (Light 1 and 2)",
      "Max light level (Light 1 and 2)", "Hold time (Vav actuator)", "Secondary hold time (Light 1 and 2)",
      "Light 2 offset (Light 1 and 2)"},
     4,
     true},
    {"Zone2",
     Zone2Tab,
     zone2::Read,
     zone2::Write,
     {29, 28, 60, 61, 40, 43, 15, 49},
     {"Light ramp time (Light 1 and 2)", "Maintained lux level (Light 1 and 2)", "Min light level (Light 1 and 2)",
      "Max light level (Light 1 and 2)", kZoneFlags[0], kZoneFlags[1], "Hold time (Vav)",
      "Secondary hold time (Light 1 and 2)", "Light 2 displacement (Light 1 and 2)"},
     {"Light ramp time (Light 1 and 2)", "Maintained lux level (Light 1 and 2)", "Min light level (Light 1 and 2)",
      "Max light level (Light 1 and 2)", "Hold time (Vav)", "Secondary hold time (Light 1 and 2)",
      "Light 2 displacement (Light 1 and 2)"},
     4,
     true},
    {"Common",
     CommonTab,
     common::Read,
     common::Write,
     {50, 51},
     {"Time on min light before on", "Time on min light before off"},
     {"Time on min light before off", "Time on min light before on"},
     kNoFlags,
     false},
    {"ManualControl",
     ManualControlTab,
     manual::Read,
     manual::Write,
     {34, 35, 39, 38},
     {"Long push time (Switch 1 and 2)", "Long push time (Switch 3 and 4)", "Sw ramp time (Switch 1 and 2)",
      "Sw ramp time (Switch 3 and 4)"},
     {"Long push time (Switch 1 and 2)", "Long push time (Switch 3 and 4)", "Sw ramp time (Switch 1 and 2)",
      "Sw ramp time (Switch 3 and 4)"},
     kNoFlags,
     true},
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// "NAME: WHAT" for each name.
std::vector<std::string> LinesOf(const std::vector<std::string>& names, const std::string& what)
{
    std::vector<std::string> lines;
    for (const std::string& name : names)
        lines.push_back(name + ": " + what);
    return lines;
}

// The lines of "Write": what for each field, and flagWhat for the zone's check boxes in their place.
std::vector<std::string> WriteLines(const FailurePage& page, const std::string& what, const std::string& flagWhat)
{
    std::vector<std::string> lines = LinesOf(page.writtenNames, what);
    if (page.flagsAt != kNoFlags) {
        const std::vector<std::string> flags = LinesOf(kZoneFlags, flagWhat);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(page.flagsAt), flags.begin(), flags.end());
    }
    return lines;
}

EventLog ConfigReads(const FailurePage& page)
{
    EventLog reads;
    for (LONG nv : page.configNvs)
        reads.push_back("read " + std::to_string(nv) + " 31");
    return reads;
}

class FailureBoxTest : public PageFixture {
protected:
    // Every read fails with rc from now on; writes are taken.
    void FailEveryRead(LONG rc = NodeCallResult::NoAnswer)
    {
        node.SetHook([rc](const NodeCall& call) -> std::optional<NodeAnswer> {
            if (call.kind == NodeCallKind::Read)
                return NodeAnswer{rc};
            return std::nullopt;
        });
    }
    // Every call of kind to nv fails with rc from now on.
    void Fail(NodeCallKind kind, LONG nv, LONG rc)
    {
        node.SetHook([=](const NodeCall& call) -> std::optional<NodeAnswer> {
            if (call.kind == kind && call.nv == nv)
                return NodeAnswer{rc};
            return std::nullopt;
        });
    }

    EventLog TrafficAndMessagesSince(std::size_t mark) const
    {
        return log.Lines(mark, {SheetEventKind::Read, SheetEventKind::Write, SheetEventKind::MessageBox});
    }

    // Exactly one "Plugin" box with the exclamation icon and an OK button, and its text.
    void ExpectOneBox(const std::vector<std::string>& lines)
    {
        const std::vector<MessageBoxRecord> boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Plugin");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(boxes[0].text, Joined(lines));
    }
};

class FailureBoxPagesTest : public FailureBoxTest, public testing::WithParamInterface<FailurePage> {};

TEST_P(FailureBoxPagesTest, ReadNamesEveryFieldWhoseReadFailedInOneBox)
{
    const FailurePage& page = GetParam();
    OpenSheet([&] {
        SelectTab(page.tab);
        FailEveryRead();
        const std::size_t mark = Mark();
        Click(page.readButton);
        EXPECT_EQ(TrafficSince(mark), ConfigReads(page));
        ExpectOneBox(LinesOf(page.configNames, std::string("not read: ") + kNoAnswer));
    });
}

TEST_P(FailureBoxPagesTest, WriteWhoseWritesAllFailMakesTheSameCallsAndOneBox)
{
    const FailurePage& page = GetParam();
    OpenSheet([&] {
        SelectTab(page.tab);
        std::size_t mark = Mark();
        Click(page.writeButton);
        const EventLog answered = TrafficSince(mark);
        ASSERT_TRUE(MessageBoxes().empty());

        node.SetHook([](const NodeCall& call) -> std::optional<NodeAnswer> {
            if (call.kind == NodeCallKind::Write)
                return NodeAnswer{NodeCallResult::NoAnswer};
            return std::nullopt;
        });
        mark = Mark();
        Click(page.writeButton);
        EXPECT_EQ(TrafficSince(mark), answered);
        ExpectOneBox(WriteLines(page, std::string("not written: ") + kNoAnswerToWrite,
                                std::string("not written: ") + kNoAnswerToWrite));
    });
}

TEST_P(FailureBoxPagesTest, WriteOnANodeThatWasNeverReadSaysSoInsteadOfEmpty)
{
    const FailurePage& page = GetParam();
    FailEveryRead();
    OpenSheet([&] {
        SelectTab(page.tab);
        const std::size_t mark = Mark();
        Click(page.writeButton);
        // As for entries refused: no traffic for the fields; the zone still reads its flags.
        EventLog expected = page.flagsAt != kNoFlags ? EventLog{"read 40 32"} : EventLog{};
        if (page.readsBack)
            for (const std::string& read : ConfigReads(page))
                expected.push_back(read);
        EXPECT_EQ(TrafficSince(mark), expected);
        ExpectOneBox(WriteLines(page, std::string("not written: it was never read from the node (") + kNoAnswer + ")",
                                std::string("not written, as it could not be read first: ") + kNoAnswer));
    });
}

TEST_P(FailureBoxPagesTest, NoBoxWhenEveryCallSucceeds)
{
    const FailurePage& page = GetParam();
    OpenSheet([&] {
        SelectTab(page.tab);
        Click(page.readButton);
        Click(page.writeButton);
        Wait(2000);
        EXPECT_TRUE(MessageBoxes().empty());
    });
}

TEST_P(FailureBoxPagesTest, ShowingThePageAndItsTicksNeverShowABox)
{
    const FailurePage& page = GetParam();
    FailEveryRead();
    OpenSheet([&] {
        SelectTab(page.tab);
        Wait(10000);
        SelectTab(NodeInformationTab);
        SelectTab(page.tab);
        Wait(2000);
        EXPECT_TRUE(MessageBoxes().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(, FailureBoxPagesTest, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// Why a call failed, for each result a node gives.
struct ReasonCase {
    const char* name;
    LONG rc;
    const char* whyRead;
    const char* whyWrite;
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class FailureBoxReasonTest : public FailureBoxTest, public testing::WithParamInterface<ReasonCase> {};

TEST_P(FailureBoxReasonTest, TheBoxSaysWhyAReadFailed)
{
    const ReasonCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Fail(NodeCallKind::Read, 35, c.rc);
        Click(manual::Read);
        ExpectOneBox({std::string("Long push time (Switch 3 and 4): not read: ") + c.whyRead});
    });
}

TEST_P(FailureBoxReasonTest, TheBoxSaysWhyAWriteFailed)
{
    const ReasonCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Fail(NodeCallKind::Write, 35, c.rc);
        Click(manual::Write);
        ExpectOneBox({std::string("Long push time (Switch 3 and 4): not written: ") + c.whyWrite});
    });
}

const std::string kKeySet = "the NV needs authentication and the host holds no key: set the domain's key with "
                            "'zr3-host lon key set'";

INSTANTIATE_TEST_SUITE_P(
    , FailureBoxReasonTest,
    testing::Values(
        ReasonCase{"NoAnswer", NodeCallResult::NoAnswer, kNoAnswer, kNoAnswerToWrite},
        ReasonCase{"Refused", NodeCallResult::Refused, "the node refused the request", "the node refused the value"},
        ReasonCase{"BadResponse", NodeCallResult::BadResponse, "the node's answer was malformed",
                   "the node's answer was malformed; the value may have been applied: read it back"},
        ReasonCase{"NeedsKey", NodeCallResult::NeedsKey, kKeySet.c_str(), kKeySet.c_str()},
        ReasonCase{"NotTaken", NodeCallResult::NotTaken, "the read failed",
                   "the node acknowledged but did not take the value: its key probably differs from the "
                   "host's; push it with 'zr3-host lon key push'"},
        ReasonCase{"SimulatedNodeFailure", TestNode::kFailure, "the read failed", "the node refused the value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FailureBoxTest, ARefusedEntryAndAFailedWriteShareOneBoxBeforeTheReadBack)
{
    OpenSheet([&] {
        SelectTab(Zone1Tab);
        Type(zone1::MaxLightLevel, "130");
        Fail(NodeCallKind::Write, 24, NodeCallResult::Refused);
        const std::size_t mark = Mark();
        Click(zone1::Write);
        const std::vector<std::string> lines{
            "Maintained lux level (Light 1 and 2): not written: the node refused the value",
            "Max light level (Light 1 and 2): \"130\" is outside 0 to 100"};
        ExpectOneBox(lines);
        const EventLog traffic = TrafficAndMessagesSince(mark);
        const auto box = std::find(traffic.begin(), traffic.end(), "msgbox " + Joined(lines));
        ASSERT_NE(box, traffic.end());
        EXPECT_EQ(EventLog(box + 1, traffic.end()),
                  (EventLog{"read 25 31", "read 24 31", "read 55 31", "read 54 31", "read 40 31", "read 41 31",
                            "read 13 31", "read 48 31", "read 57 31"}));
    });
}

TEST_F(FailureBoxTest, AReadBeforeAWriteThatFailsNamesItsField)
{
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        Type(md::Pir1HoldTime, "10");
        Fail(NodeCallKind::Read, 1, NodeCallResult::NoAnswer);
        const std::size_t mark = Mark();
        Click(md::Write);
        const EventLog traffic = TrafficSince(mark);
        ASSERT_GE(traffic.size(), 2u);
        EXPECT_EQ(traffic[0], "read 1 32");
        EXPECT_EQ(traffic[1], "read 3 32") << "the write of NV 1 is skipped, as before";
        ExpectOneBox(
            {std::string("Hold time (Pir sensor 1): not written, as it could not be read first: ") + kNoAnswer});
    });
}

TEST_F(FailureBoxTest, AReadBackThatFailsAfterWritesThatSucceededHasTheBoxAfterIt)
{
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Type(manual::LongPushTime34, "3");
        Fail(NodeCallKind::Read, 35, NodeCallResult::NoAnswer);
        const std::size_t mark = Mark();
        Click(manual::Write);
        EXPECT_EQ(TrafficAndMessagesSince(mark),
                  (EventLog{"write 34 0000", "write 35 001E", "write 39 00", "write 38 00", "read 34 31", "read 35 31",
                            "read 39 31", "read 38 31",
                            std::string("msgbox Long push time (Switch 3 and 4): not read: ") + kNoAnswer}));
        EXPECT_EQ(Text(manual::LongPushTime34), "3");
    });
}

TEST_F(FailureBoxTest, AFailedFlagWriteNamesBothCheckBoxesOfTheZone)
{
    OpenSheet([&] {
        SelectTab(Zone2Tab);
        SetCheck(zone2::AutoOnLight3, 1);
        Fail(NodeCallKind::Write, 40, NodeCallResult::NoAnswer);
        Click(zone2::Write);
        ExpectOneBox(LinesOf(kZoneFlags, std::string("not written: ") + kNoAnswerToWrite));
    });
}

TEST_F(FailureBoxTest, AFieldOnceReadIsEmptyOnlyByTheUser)
{
    FailEveryRead();
    OpenSheet([&] {
        SelectTab(CommonTab);
        node.SetHook(nullptr);
        Click(common::Read);
        Type(common::TimeBeforeOn, "");
        Click(common::Write);
        ExpectOneBox({"Time on min light before on: \"\" is empty"});
    });
}

TEST_F(FailureBoxTest, OnlyThePressWhoseCallsFailShowsABox)
{
    OpenSheet([&] {
        SelectTab(ManualControlTab);
        Fail(NodeCallKind::Read, 38, NodeCallResult::NoAnswer);
        Click(manual::Read);
        node.SetHook(nullptr);
        Click(manual::Read);
        Click(manual::Write);
        EXPECT_EQ(MessageBoxes().size(), 1u);
    });
}

} // namespace
