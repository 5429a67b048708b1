// The "Zone 1" and "Zone 2" pages, run through one table that names what differs between
// them: NVs, control ids, which check boxes own which bits of the shared flag NV 40, and
// whether the VAV state is a live or a configuration value.
#include "platform/ui/UserInput.h"
#include "res/Zone1PageIds.h"
#include "res/Zone2PageIds.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PrintedValue.h"

#include <algorithm>

namespace {

// The editable fields, each with its NV, in the order of the writes.
struct ZoneField {
    int controlId;
    LONG nv;
};

void PrintTo(const ZoneField& c, std::ostream* out)
{
    *out << "{controlId " << PrintedValue(c.controlId) << ", nv " << PrintedValue(c.nv) << "}";
}

// The members stand in write order, and the brace lists of Zone1 and Zone2 depend on that order.
// RefusalCase picks one of them through a pointer to member.
struct ZoneFields {
    ZoneField rampTime, luxLevel, minLevel, maxLevel, holdTime, secondaryHoldTime, light2;
};

void PrintTo(const ZoneFields& c, std::ostream* out)
{
    *out << "{rampTime " << PrintedValue(c.rampTime) << ", luxLevel " << PrintedValue(c.luxLevel) << ", minLevel "
         << PrintedValue(c.minLevel) << ", maxLevel " << PrintedValue(c.maxLevel) << ", holdTime "
         << PrintedValue(c.holdTime) << ", secondaryHoldTime " << PrintedValue(c.secondaryHoldTime) << ", light2 "
         << PrintedValue(c.light2) << "}";
}

// Everything in which the two pages differ, so that one test body can serve both. A new difference
// between the zones belongs here and in PrintTo.
struct ZoneCase {
    const char* name;
    SheetTab tab;
    int readButton;
    int writeButton;
    ZoneFields fields;
    int checkLights1And2;
    int checkLight3;
    int pirState;
    LONG pirNv;
    int vavState;
    LONG vavNv;
    // Must agree with the read lists: the VAV NV stands in configReads when false (57 in zone 1)
    // and in liveReads when true (56 in zone 2).
    bool vavIsLive;
    const char* light2Label;
    const char* vavGroup;
    // Also the expected read-back after a write. NV 40 is among these reads in both zones because
    // the check boxes are configuration.
    EventLog configReads;
    EventLog liveReads;
};

void PrintTo(const ZoneCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", tab " << PrintedValue(c.tab) << ", readButton "
         << PrintedValue(c.readButton) << ", writeButton " << PrintedValue(c.writeButton) << ", fields "
         << PrintedValue(c.fields) << ", checkLights1And2 " << PrintedValue(c.checkLights1And2) << ", checkLight3 "
         << PrintedValue(c.checkLight3) << ", pirState " << PrintedValue(c.pirState) << ", pirNv "
         << PrintedValue(c.pirNv) << ", vavState " << PrintedValue(c.vavState) << ", vavNv " << PrintedValue(c.vavNv)
         << ", vavIsLive " << PrintedValue(c.vavIsLive) << ", light2Label " << PrintedValue(c.light2Label)
         << ", vavGroup " << PrintedValue(c.vavGroup) << ", configReads " << PrintedValue(c.configReads)
         << ", liveReads " << PrintedValue(c.liveReads) << "}";
}

// Nine configuration and eight live reads. The VAV state, NV 57, comes last in the first list.
const ZoneCase Zone1{
    "Zone1",
    Zone1Tab,
    zone1_page_ids::Read,
    zone1_page_ids::Write,
    {{zone1_page_ids::LightRampTime, 25},
     {zone1_page_ids::MaintainedLuxLevel, 24},
     {zone1_page_ids::MinLightLevel, 55},
     {zone1_page_ids::MaxLightLevel, 54},
     {zone1_page_ids::VavHoldTime, 41},
     {zone1_page_ids::SecondaryHoldTime, 13},
     {zone1_page_ids::Light2Offset, 48}},
    zone1_page_ids::AutoOnLights1And2,
    zone1_page_ids::AutoOnLight3,
    zone1_page_ids::PirState,
    10,
    zone1_page_ids::VavState,
    57,
    false,
    "Light 2 offset",
    "Vav actuator",
    {"read 25 31", "read 24 31", "read 55 31", "read 54 31", "read 40 31", "read 41 31", "read 13 31", "read 48 31",
     "read 57 31"},
    {"read 30 31", "read 32 31", "read 26 31", "read 21 31", "read 20 31", "read 23 31", "read 10 31", "read 12 31"}};

// Eight configuration and nine live reads, since the VAV state, NV 56, moves to the live list; the
// sum is 17 as in zone 1.
const ZoneCase Zone2{
    "Zone2",
    Zone2Tab,
    zone2_page_ids::Read,
    zone2_page_ids::Write,
    {{zone2_page_ids::LightRampTime, 29},
     {zone2_page_ids::MaintainedLuxLevel, 28},
     {zone2_page_ids::MinLightLevel, 60},
     {zone2_page_ids::MaxLightLevel, 61},
     {zone2_page_ids::VavHoldTime, 43},
     {zone2_page_ids::SecondaryHoldTime, 15},
     {zone2_page_ids::Light2Displacement, 49}},
    zone2_page_ids::AutoOnLights1And2,
    zone2_page_ids::AutoOnLight3,
    zone2_page_ids::PirState,
    11,
    zone2_page_ids::VavState,
    56,
    true,
    "Light 2 displacement",
    "Vav",
    {"read 29 31", "read 28 31", "read 60 31", "read 61 31", "read 40 31", "read 43 31", "read 15 31", "read 49 31"},
    {"read 31 31", "read 33 31", "read 22 31", "read 18 31", "read 19 31", "read 27 31", "read 11 31", "read 14 31",
     "read 56 31"}};

// Builds a log line in the fixture's format, so hex has to be spelled as the log spells it, in
// capitals and without spaces.
std::string Write(const ZoneField& field, const std::string& hex)
{
    return "write " + std::to_string(field.nv) + " " + hex;
}

// The traffic of "Write" with TypeValidEntries' texts, before the read-back; flagTraffic
// stands between the max light level and the hold time.
EventLog ValidWrites(const ZoneCase& zone, const EventLog& flagTraffic)
{
    // The bytes follow from the typed texts. Times go in tenths of a second: 2.5 is 25 (0019), 600
    // is 6000 (1770), 300 is 3000 (0BB8). Light levels go in half percents: 10 is 20 (14), 100 is
    // 200 (C8). Lux and light 2 are sent as they stand: 500 is 01F4, 10 is 000A.
    const ZoneFields& f = zone.fields;
    EventLog writes{Write(f.rampTime, "0019"), Write(f.luxLevel, "01F4"), Write(f.minLevel, "14"),
                    Write(f.maxLevel, "C8")};
    // The flag calls vary from test to test: a read and a write, a read alone after a failure, or
    // nothing when an interface is absent.
    writes = Concat(writes, flagTraffic);
    return Concat(writes, {Write(f.holdTime, "1770"), Write(f.secondaryHoldTime, "0BB8"), Write(f.light2, "000A")});
}

class ZonePageTest : public PageFixture {
protected:
    // Fills all seven text fields, so each counts as edited and is encoded from its text instead
    // of sending back the bytes last read. Changing a text here means changing the matching bytes
    // in ValidWrites.
    void TypeValidEntries(const ZoneCase& zone)
    {
        const ZoneFields& f = zone.fields;
        Type(f.rampTime.controlId, "2.5");
        Type(f.luxLevel.controlId, "500");
        Type(f.minLevel.controlId, "10");
        Type(f.maxLevel.controlId, "100");
        Type(f.holdTime.controlId, "600");
        Type(f.secondaryHoldTime.controlId, "300");
        Type(f.light2.controlId, "10");
    }

    // TrafficSince leaves message boxes out; this keeps them in place among the reads and writes,
    // so a test can check when a message appears.
    EventLog TrafficAndMessagesSince(std::size_t mark) const
    {
        return log.Lines(mark, {SheetEventKind::Read, SheetEventKind::Write, SheetEventKind::MessageBox});
    }
};

class ZonePagesTest : public ZonePageTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ZonePagesTest, ShowingReadsConfigThenLiveValuesAndEachTickTheLiveOnes)
{
    const ZoneCase& zone = GetParam();
    OpenSheet([&] {
        std::size_t mark = Mark();
        SelectTab(zone.tab);
        EXPECT_EQ(TrafficSince(mark), Concat(zone.configReads, zone.liveReads));
        // A check on the table itself: both zones add up to 17 reads although they split them
        // differently.
        EXPECT_EQ(TrafficSince(mark).size(), 17u);

        mark = Mark();
        Wait(1999);
        EXPECT_EQ(TrafficSince(mark), EventLog{});
        Wait(1);
        EXPECT_EQ(TrafficSince(mark), zone.liveReads);

        // Leaving the page must silence it for good: 10 s would be enough for five ticks.
        SelectTab(NodeInformationTab);
        mark = Mark();
        Wait(10000);
        EXPECT_EQ(TrafficSince(mark), EventLog{});
    });
}

// The eight values are the seven text fields plus the flag NV.
TEST_P(ZonePagesTest, WriteSendsTheEightValuesInOrderThenReadsTheConfigBack)
{
    const ZoneCase& zone = GetParam();
    OpenSheet([&] {
        SelectTab(zone.tab);
        TypeValidEntries(zone);
        const std::size_t mark = Mark();
        Click(zone.writeButton);
        // NV 40 is shared by both zones, so the page reads it first and changes its own bits in
        // the result. With both boxes clear and no other bits set, 0000 is written.
        const EventLog writes = ValidWrites(zone, {"read 40 32", "write 40 0000"});
        EXPECT_EQ(TrafficSince(mark), Concat(writes, zone.configReads));
        EXPECT_TRUE(MessageBoxes().empty());
        // The read-back replaces the typed "2.5": 0019 is 25 tenths, and the field shows whole
        // seconds.
        EXPECT_EQ(Text(zone.fields.rampTime.controlId), "2") << "2.5 s went as 25 tenths, read back in whole seconds";
    });
}

TEST_P(ZonePagesTest, ReadReadsOnlyTheConfigValuesAndLeavesTheLiveFields)
{
    const ZoneCase& zone = GetParam();
    node.Set(zone.pirNv, "01");
    node.Set(zone.vavNv, "0001");
    OpenSheet([&] {
        SelectTab(zone.tab);
        // Changed after the showing, so the field is now out of date. 01 reads as "Unoccupied" and
        // 00 as "Occupied".
        node.Set(zone.pirNv, "00");
        const std::size_t mark = Mark();
        Click(zone.readButton);
        EXPECT_EQ(TrafficSince(mark), zone.configReads);
        // The old text proves that the button left the live field alone; the tick below then
        // brings the new one.
        EXPECT_EQ(Text(zone.pirState), "Unoccupied");
        // No time passes before this wait, so it ends exactly on the first tick after the showing.
        Wait(2000);
        EXPECT_EQ(Text(zone.pirState), "Occupied");
    });
}

TEST_P(ZonePagesTest, VavStateIsRefreshedWithItsOwnKindOfValues)
{
    const ZoneCase& zone = GetParam();
    node.Set(zone.vavNv, "0000");
    OpenSheet([&] {
        SelectTab(zone.tab);
        EXPECT_EQ(Text(zone.vavState), "Closed");
        node.Set(zone.vavNv, "0001");
        Wait(2000);
        // After a tick just zone 2 has caught up, because its VAV state is live; zone 1 still
        // shows what it read when the page opened.
        EXPECT_EQ(Text(zone.vavState), zone.vavIsLive ? "Open" : "Closed");
        Click(zone.readButton);
        // Read fetches the state in zone 1. In zone 2 the tick has already set "Open", and Read
        // must leave it so.
        EXPECT_EQ(Text(zone.vavState), "Open");
    });
}

TEST_P(ZonePagesTest, EnumerationsOtherThanZeroOrOneKeepTheFieldsText)
{
    const ZoneCase& zone = GetParam();
    // Start from known texts, "Open" and "Unoccupied", so that a field which is kept can be told
    // from one that is blanked or reset.
    node.Set(zone.vavNv, "0001");
    node.Set(zone.pirNv, "01");
    OpenSheet([&] {
        SelectTab(zone.tab);
        node.Set(zone.vavNv, "0002");
        node.Set(zone.pirNv, "02");
        // A tick and a Read are both needed: between them they read the VAV state in either zone,
        // as well as the PIR state.
        Wait(2000);
        Click(zone.readButton);
        EXPECT_EQ(Text(zone.vavState), "Open");
        EXPECT_EQ(Text(zone.pirState), "Unoccupied");
    });
}

TEST_P(ZonePagesTest, FailedReadKeepsItsFieldAndTheOtherReadsGoOn)
{
    const ZoneCase& zone = GetParam();
    const ZoneFields& f = zone.fields;
    node.Set(40, "0000");
    OpenSheet([&] {
        SelectTab(zone.tab);
        // Neither the typed "42" nor the ticked box matches the node, so a failed read that still
        // touched its control would show.
        Type(f.minLevel.controlId, "42");
        SetCheck(zone.checkLights1And2, 1);
        node.FailReads(f.minLevel.nv);
        node.FailReads(40);
        // The max level is read straight after the failing min level, so its new text shows that
        // the page carried on: 64 is 100 half percents, shown as "50".
        node.Set(f.maxLevel.nv, "64");
        const std::size_t mark = Mark();
        Click(zone.readButton);
        // Failed reads are logged as well, so the list of calls is the same as when they succeed.
        EXPECT_EQ(TrafficSince(mark), zone.configReads);
        EXPECT_EQ(Text(f.minLevel.controlId), "42");
        EXPECT_EQ(CheckOf(zone.checkLights1And2), 1);
        EXPECT_EQ(Text(f.maxLevel.controlId), "50");
    });
}

TEST_P(ZonePagesTest, FailedFlagReadInsideWriteSkipsOnlyTheFlagWrite)
{
    const ZoneCase& zone = GetParam();
    OpenSheet([&] {
        SelectTab(zone.tab);
        TypeValidEntries(zone);
        // Ticked to give the page a flag change to send, which it must hold back when it could not
        // read the other bits of NV 40.
        SetCheck(zone.checkLight3, 1);
        node.FailReads(40);
        const std::size_t mark = Mark();
        Click(zone.writeButton);
        // The read before the flag write stands without its write, while the writes on both sides
        // of it and the read-back go out as usual.
        EXPECT_EQ(TrafficSince(mark), Concat(ValidWrites(zone, {"read 40 32"}), zone.configReads));
        // The read-back of NV 40 fails too, so the user's tick stays on the page.
        EXPECT_EQ(CheckOf(zone.checkLight3), 1);
    });
}

TEST_P(ZonePagesTest, ShowingSetsTheZonesCheckBoxesFromItsOwnBits)
{
    const ZoneCase& zone = GetParam();
    // Each zone sees only its own bits: zone 1 owns 0x01 and 0x04, zone 2 0x08 and 0x20.
    node.Set(40, zone.tab == Zone1Tab ? "0028" : "0005");
    // The node starts with the other zone's bits set: 0028 is 0x08 and 0x20, 0005 is 0x01 and
    // 0x04. A page that used the wrong masks would tick its boxes here.
    OpenSheet([&] {
        SelectTab(zone.tab);
        EXPECT_EQ(CheckOf(zone.checkLights1And2), 0);
        EXPECT_EQ(CheckOf(zone.checkLight3), 0);
        // One bit per zone, and a different box in each: 0001 is zone 1's box for lights 1 and 2,
        // 0020 is zone 2's box for light 3. Swapped bits within a zone would therefore show.
        node.Set(40, zone.tab == Zone1Tab ? "0001" : "0020");
        Click(zone.readButton);
        EXPECT_EQ(CheckOf(zone.checkLights1And2), zone.tab == Zone1Tab ? 1 : 0);
        EXPECT_EQ(CheckOf(zone.checkLight3), zone.tab == Zone1Tab ? 0 : 1);
    });
}

INSTANTIATE_TEST_SUITE_P(, ZonePagesTest, testing::Values(Zone1, Zone2),
                         [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// Takes the flag NV from before to written by way of the two boxes. Both values hold two bytes,
// byte 0 first; the zones' bits are in byte 1.
struct FlagCase {
    const char* name;
    // Points at the Zone1 and Zone2 constants, which last as long as the program, so copying a
    // case is cheap and leaves nothing dangling.
    const ZoneCase* zone;
    const char* before;
    int lights1And2;
    int light3;
    const char* written;
};

void PrintTo(const FlagCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", zone " << PrintedValue(c.zone->name) << ", before "
         << PrintedValue(c.before) << ", lights1And2 " << PrintedValue(c.lights1And2) << ", light3 "
         << PrintedValue(c.light3) << ", written " << PrintedValue(c.written) << "}";
}

class ZonePageFlagsTest : public ZonePageTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(ZonePageFlagsTest, WriteChangesOnlyTheZonesBitsOfByte1)
{
    const FlagCase& c = GetParam();
    node.Set(40, c.before);
    OpenSheet([&] {
        SelectTab(c.zone->tab);
        TypeValidEntries(*c.zone);
        // Set after the page is shown, because showing it loads the boxes from NV 40 and would
        // overwrite them.
        SetCheck(c.zone->checkLights1And2, c.lights1And2);
        SetCheck(c.zone->checkLight3, c.light3);
        const std::size_t mark = Mark();
        Click(c.zone->writeButton);
        const EventLog traffic = TrafficSince(mark);
        // Length 32 marks the read made for the write; the read-back of the same NV is logged as
        // "read 40 31", so the two cannot be confused.
        const auto read = std::find(traffic.begin(), traffic.end(), "read 40 32");
        // The order of these checks matters: read + 1 may be formed only once read is known not to
        // be the end.
        ASSERT_NE(read, traffic.end());
        ASSERT_NE(read + 1, traffic.end());
        // The write must follow its read directly. Another call between them would widen the gap
        // in which the flags could change.
        EXPECT_EQ(*(read + 1), std::string("write 40 ") + c.written);
    });
}

// Zone 1's mask is 05 and zone 2's is 28. Setting both boxes adds the mask: 0005 with 28 gives
// 002D. Clearing both removes it: FF without 05 is FA, and FF without 28 is D7, while byte 0 stays
// A5. The cases with one box show which bit belongs to which box.
INSTANTIATE_TEST_SUITE_P(, ZonePageFlagsTest,
                         testing::Values(FlagCase{"Zone1BothSet", &Zone1, "00F0", 1, 1, "00F5"},
                                         FlagCase{"Zone1BothClear", &Zone1, "00F5", 0, 0, "00F0"},
                                         FlagCase{"Zone1LightsOneAndTwoOnly", &Zone1, "0000", 1, 0, "0001"},
                                         FlagCase{"Zone1LightThreeOnly", &Zone1, "0000", 0, 1, "0004"},
                                         FlagCase{"Zone1KeepsByte0AndOtherBits", &Zone1, "A5FF", 0, 0, "A5FA"},
                                         FlagCase{"Zone2BothSet", &Zone2, "0005", 1, 1, "002D"},
                                         FlagCase{"Zone2BothClear", &Zone2, "002D", 0, 0, "0005"},
                                         FlagCase{"Zone2LightsOneAndTwoOnly", &Zone2, "0000", 1, 0, "0008"},
                                         FlagCase{"Zone2LightThreeOnly", &Zone2, "0000", 0, 1, "0020"},
                                         FlagCase{"Zone2KeepsByte0AndOtherBits", &Zone2, "A5FF", 0, 0, "A5D7"}),
                         [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// One bad entry among valid ones, with the full text of the message it must cause.
struct RefusalCase {
    const char* name;
    const ZoneCase* zone;
    // A pointer to member, so that a row names the field once and the test finds its control id
    // and NV in whichever zone the row uses.
    ZoneField ZoneFields::*field;
    const char* typed;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", zone " << PrintedValue(c.zone->name) << ", typed "
         << PrintedValue(c.typed) << ", message " << PrintedValue(c.message) << "}";
}

class ZonePageRefusalTest : public ZonePageTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ZonePageRefusalTest, RefusedEntryIsNotSentAndIsReportedBeforeTheReadBack)
{
    const RefusalCase& c = GetParam();
    const ZoneField& refused = c.zone->fields.*c.field;
    OpenSheet([&] {
        SelectTab(c.zone->tab);
        TypeValidEntries(*c.zone);
        // Replaces one valid entry; the other six stay valid and must still be sent.
        Type(refused.controlId, c.typed);
        const std::size_t mark = Mark();
        Click(c.zone->writeButton);

        EventLog expected = ValidWrites(*c.zone, {"read 40 32", "write 40 0000"});
        const std::string refusedPrefix = "write " + std::to_string(refused.nv) + " ";
        // Takes the refused field's write out of the full list. The space at the end of the prefix
        // keeps one NV number from matching a longer one that starts with the same digits.
        std::erase_if(expected, [&](const std::string& e) { return e.starts_with(refusedPrefix); });
        // The message belongs after the last write and before the first read of the read-back. At
        // that point the other values have already gone out.
        expected.push_back(std::string("msgbox ") + c.message);
        expected = Concat(expected, c.zone->configReads);
        EXPECT_EQ(TrafficAndMessagesSince(mark), expected);

        // Asserted before the box is indexed, and it also rules out a second message for the same
        // entry.
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].caption, "Plugin");
        EXPECT_EQ(MessageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    });
}

// The rows cover the ways an entry is refused: out of range, empty or not a number. Times end at
// 6553.4 s, or 65534 tenths, so 6553.5, which would be FFFF, is one step too far. A lone space
// counts as empty, yet the message quotes it as typed. A decimal comma is not accepted. Labels and
// group names differ by zone, as in "Vav actuator" and "Vav".
INSTANTIATE_TEST_SUITE_P(, ZonePageRefusalTest,
                         testing::Values(RefusalCase{"MaxLevelAbove100", &Zone1, &ZoneFields::maxLevel, "130",
                                                     "Max light level (Light 1 and 2): \"130\" is outside 0 to 100"},
                                         RefusalCase{"NegativeOffset", &Zone1, &ZoneFields::light2, "-10",
                                                     "Light 2 offset (Light 1 and 2): \"-10\" is outside 0 to 65535"},
                                         RefusalCase{"EmptyMinLevel", &Zone1, &ZoneFields::minLevel, "",
                                                     "Min light level (Light 1 and 2): \"\" is empty"},
                                         RefusalCase{"RampTimeNotANumber", &Zone1, &ZoneFields::rampTime, "1,5",
                                                     "Light ramp time (Light 1 and 2): \"1,5\" is not a number"},
                                         RefusalCase{"VavHoldTimeTooLong", &Zone1, &ZoneFields::holdTime, "6553.5",
                                                     "Hold time (Vav actuator): \"6553.5\" is outside 0 to 6553.4"},
                                         RefusalCase{
                                             "Zone2NegativeDisplacement", &Zone2, &ZoneFields::light2, "-10",
                                             "Light 2 displacement (Light 1 and 2): \"-10\" is outside 0 to 65535"},
                                         RefusalCase{"Zone2MaxLevelAbove100", &Zone2, &ZoneFields::maxLevel, "130",
                                                     "Max light level (Light 1 and 2): \"130\" is outside 0 to 100"},
                                         RefusalCase{"Zone2VavHoldTimeEmpty", &Zone2, &ZoneFields::holdTime, " ",
                                                     "Hold time (Vav): \" \" is empty"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Says which of the two node interfaces the site offers while the page is used.
struct ZoneMissingCase {
    const char* name;
    const ZoneCase* zone;
    bool offerRead;
    bool offerWrite;
};

void PrintTo(const ZoneMissingCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", zone " << PrintedValue(c.zone->name) << ", offerRead "
         << PrintedValue(c.offerRead) << ", offerWrite " << PrintedValue(c.offerWrite) << "}";
}

class ZonePageMissingInterfacesTest : public ZonePageTest, public testing::WithParamInterface<ZoneMissingCase> {};

TEST_P(ZonePageMissingInterfacesTest, PageCallsOnlyThroughTheInterfacesItHas)
{
    const ZoneMissingCase& c = GetParam();
    // Comes before OpenSheet so that the choice holds from the moment the sheet opens.
    Offer(c.offerRead, c.offerWrite);
    OpenSheet([&] {
        std::size_t mark = Mark();
        SelectTab(c.zone->tab);
        Wait(2000);
        // Showing gives the configuration and live reads, and the 2 s wait adds one tick of live
        // reads. Without a read interface no call is expected from either.
        const EventLog shown =
            c.offerRead ? Concat(Concat(c.zone->configReads, c.zone->liveReads), c.zone->liveReads) : EventLog{};
        EXPECT_EQ(TrafficSince(mark), shown);

        TypeValidEntries(*c.zone);
        mark = Mark();
        Click(c.zone->writeButton);
        // Without a write interface the flag NV is not even read; without a read interface it
        // cannot be, so it is not written.
        const EventLog writes = c.offerWrite ? ValidWrites(*c.zone, {}) : EventLog{};
        // The read-back depends on the read interface alone: with reading but no writing, pressing
        // "Write" still reads the configuration again.
        const EventLog readBack = c.offerRead ? c.zone->configReads : EventLog{};
        EXPECT_EQ(TrafficSince(mark), Concat(writes, readBack));
    });
    // Checked after OpenSheet has returned, when "Exit" has closed the sheet, so that a reference
    // still held would show as a leak.
    EXPECT_EQ(NodeReferences(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ZonePageMissingInterfacesTest,
                         testing::Values(ZoneMissingCase{"Zone1ReadOnly", &Zone1, true, false},
                                         ZoneMissingCase{"Zone1WriteOnly", &Zone1, false, true},
                                         ZoneMissingCase{"Zone1None", &Zone1, false, false},
                                         ZoneMissingCase{"Zone2ReadOnly", &Zone2, true, false},
                                         ZoneMissingCase{"Zone2WriteOnly", &Zone2, false, true}),
                         [](const testing::TestParamInfo<ZoneMissingCase>& info) {
                             // The name is turned into a std::string because googletest expects
                             // the name generator to return one.
                             return std::string(info.param.name);
                         });

} // namespace
