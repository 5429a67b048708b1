#include "res/MovementDetectorPageIds.h"
#include "tests/pages/PageFixture.h"

namespace {
namespace movement = movement_detector_page_ids;

class MovementdetectorPageTest : public PageFixture {
protected:
    // Valid entries in all four configuration fields.
    void TypeValidEntries()
    {
        Type(movement::Pir1HoldTime, "10");
        Type(movement::Pir2HoldTime, "20");
        Type(movement::Pir1HeartbeatTime, "1");
        Type(movement::Pir2HeartbeatTime, "2");
    }
};

class MovementdetectorPageShowsTest : public MovementdetectorPageTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(MovementdetectorPageShowsTest, DecodesTheNvIntoItsField)
{
    const ShownCase& c = GetParam();
    node.Set(c.nv, c.bytes);
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        EXPECT_EQ(Text(c.controlId), c.text);
    });
}

INSTANTIATE_TEST_SUITE_P(, MovementdetectorPageShowsTest,
                         testing::Values(ShownCase{1, "007D", movement::Pir1HoldTime, "12"},
                                         ShownCase{1, "0009", movement::Pir1HoldTime, "0"},
                                         ShownCase{3, "FFFF", movement::Pir2HoldTime, "6553"},
                                         ShownCase{36, "01F4", movement::Pir1HeartbeatTime, "0.5"},
                                         ShownCase{37, "86A0", movement::Pir2HeartbeatTime, "34.5"},
                                         ShownCase{0, "0BB8", movement::Pir1TimeCountdown, "300"},
                                         ShownCase{4, "00", movement::Pir1State, "Occupied"},
                                         ShownCase{5, "01", movement::Pir2State, "Unoccupied"}));

TEST_F(MovementdetectorPageTest, StateOtherThanZeroOrOneKeepsTheFieldsText)
{
    node.Set(4, "01");
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        for (const char* state : {"02", "FF"}) {
            node.Set(4, state);
            Wait(2000);
            EXPECT_EQ(Text(movement::Pir1State), "Unoccupied") << state;
        }
    });
}

TEST_F(MovementdetectorPageTest, FailedReadKeepsTheFieldAndTheOthersAreStillRead)
{
    node.Set(4, "00");
    node.Set(0, "0064");
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        node.FailReads(4);
        node.Set(4, "01");
        node.Set(0, "00C8");
        Wait(2000);
        EXPECT_EQ(Text(movement::Pir1State), "Occupied");
        EXPECT_EQ(Text(movement::Pir1TimeCountdown), "20");
    });
}

struct WriteCase {
    int controlId;
    const char* typed;
    LONG nv;
    const char* written;
    const char* readBack;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << "{controlId " << PrintedValue(c.controlId) << ", typed " << PrintedValue(c.typed) << ", nv "
         << PrintedValue(c.nv) << ", written " << PrintedValue(c.written) << ", readBack " << PrintedValue(c.readBack)
         << "}";
}

class MovementdetectorPageWritesTest : public MovementdetectorPageTest,
                                       public testing::WithParamInterface<WriteCase> {};

TEST_P(MovementdetectorPageWritesTest, ReadsTheNvWithLength32ThenWritesTheEncodedEntry)
{
    const WriteCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        TypeValidEntries();
        Type(c.controlId, c.typed);
        const std::size_t mark = Mark();
        Click(movement::Write);
        const EventLog traffic = TrafficSince(mark);
        const std::string read = "read " + std::to_string(c.nv) + " 32";
        auto at = std::find(traffic.begin(), traffic.end(), read);
        ASSERT_NE(at, traffic.end());
        ASSERT_NE(at + 1, traffic.end());
        EXPECT_EQ(*(at + 1), "write " + std::to_string(c.nv) + " " + c.written);
        EXPECT_EQ(Text(c.controlId), c.readBack);
    });
}

INSTANTIATE_TEST_SUITE_P(, MovementdetectorPageWritesTest,
                         testing::Values(WriteCase{movement::Pir1HoldTime, "12.5", 1, "007D", "12"},
                                         WriteCase{movement::Pir2HoldTime, " 3e1 ", 3, "012C", "30"},
                                         WriteCase{movement::Pir1HoldTime, "0", 1, "0000", "0"},
                                         WriteCase{movement::Pir1HoldTime, "6553.4", 1, "FFFE", "6553"},
                                         WriteCase{movement::Pir1HeartbeatTime, "0.5", 36, "01F4", "0.5"},
                                         WriteCase{movement::Pir2HeartbeatTime, "4.35", 37, "10FD", "4.3"}));

TEST_F(MovementdetectorPageTest, WriteGoesThroughTheFourNvsInOrderThenReadsThemBack)
{
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        TypeValidEntries();
        const std::size_t mark = Mark();
        Click(movement::Write);
        EXPECT_EQ(TrafficSince(mark),
                  (EventLog{"read 1 32", "write 1 0064", "read 3 32", "write 3 00C8", "read 36 32", "write 36 03E8",
                            "read 37 32", "write 37 07D0", "read 1 31", "read 3 31", "read 36 31", "read 37 31"}));
        EXPECT_TRUE(MessageBoxes().empty());
    });
}

TEST_F(MovementdetectorPageTest, FailedReadBeforeWriteSkipsOnlyThatNv)
{
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        TypeValidEntries();
        node.FailReads(1);
        const std::size_t mark = Mark();
        Click(movement::Write);
        EXPECT_EQ(TrafficSince(mark),
                  (EventLog{"read 1 32", "read 3 32", "write 3 00C8", "read 36 32", "write 36 03E8", "read 37 32",
                            "write 37 07D0", "read 1 31", "read 3 31", "read 36 31", "read 37 31"}));
        EXPECT_EQ(Text(movement::Pir1HoldTime), "10");
    });
}

struct RefusedCase {
    int controlId;
    const char* typed;
    LONG nv;
    const char* line;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << "{controlId " << PrintedValue(c.controlId) << ", typed " << PrintedValue(c.typed) << ", nv "
         << PrintedValue(c.nv) << ", line " << PrintedValue(c.line) << "}";
}

class MovementdetectorPageRefusesTest : public MovementdetectorPageTest,
                                        public testing::WithParamInterface<RefusedCase> {};

TEST_P(MovementdetectorPageRefusesTest, RefusedEntryCausesNoTrafficAndIsReportedBeforeTheReadBack)
{
    const RefusedCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        TypeValidEntries();
        Type(c.controlId, c.typed);
        const std::size_t mark = Mark();
        Click(movement::Write);
        for (const std::string& event : TrafficSince(mark))
            EXPECT_FALSE(event.starts_with("read " + std::to_string(c.nv) + " 32") ||
                         event.starts_with("write " + std::to_string(c.nv) + " "))
                << event;
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].caption, "Plugin");
        EXPECT_EQ(MessageBoxes()[0].text, c.line);
        EXPECT_EQ(MessageBoxes()[0].type, MB_OK | MB_ICONEXCLAMATION);

        const EventLog after = EventsSince(mark);
        auto box = std::find(after.begin(), after.end(), std::string("msgbox ") + c.line);
        ASSERT_NE(box, after.end());
        EXPECT_EQ(std::count_if(after.begin(), box, [](const std::string& e) { return e.starts_with("write "); }), 3);
        EXPECT_EQ(std::find(after.begin(), box, "read 1 31"), box) << "read-back before the message";
        EXPECT_NE(std::find(box, after.end(), "read 37 31"), after.end()) << "no read-back after the message";
    });
}

INSTANTIATE_TEST_SUITE_P(
    , MovementdetectorPageRefusesTest,
    testing::Values(
        RefusedCase{movement::Pir1HoldTime, "", 1, "Hold time (Pir sensor 1): \"\" is empty"},
        RefusedCase{movement::Pir1HoldTime, "abc", 1, "Hold time (Pir sensor 1): \"abc\" is not a number"},
        RefusedCase{movement::Pir2HoldTime, "1,5", 3, "Hold time (Pir sensor 2): \"1,5\" is not a number"},
        RefusedCase{movement::Pir2HoldTime, "12abc", 3, "Hold time (Pir sensor 2): \"12abc\" is not a number"},
        RefusedCase{movement::Pir1HoldTime, "inf", 1, "Hold time (Pir sensor 1): \"inf\" is not a number"},
        RefusedCase{movement::Pir1HoldTime, "-1", 1, "Hold time (Pir sensor 1): \"-1\" is outside 0 to 6553.4"},
        RefusedCase{movement::Pir1HoldTime, "6553.5", 1, "Hold time (Pir sensor 1): \"6553.5\" is outside 0 to 6553.4"},
        RefusedCase{movement::Pir1HeartbeatTime, "100", 36,
                    "Heartbeat time (Pir sensor 1): \"100\" is outside 0 to 65.534"},
        RefusedCase{movement::Pir2HeartbeatTime, "nan", 37, "Heartbeat time (Pir sensor 2): \"nan\" is not a number"}));

TEST_F(MovementdetectorPageTest, OneMessageListsEveryRefusedEntryInWriteOrder)
{
    OpenSheet([&] {
        SelectTab(MovementdetectorTab);
        TypeValidEntries();
        Type(movement::Pir2HeartbeatTime, "x");
        Type(movement::Pir1HoldTime, "");
        const std::size_t mark = Mark();
        Click(movement::Write);
        EXPECT_EQ(TrafficSince(mark),
                  (EventLog{"read 3 32", "write 3 00C8", "read 36 32", "write 36 03E8", "read 1 31", "read 3 31",
                            "read 36 31", "read 37 31"}));
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].text,
                  "Hold time (Pir sensor 1): \"\" is empty\n"
                  "Heartbeat time (Pir sensor 2): \"x\" is not a number");
    });
}

} // namespace
