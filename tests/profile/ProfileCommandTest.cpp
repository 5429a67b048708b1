// zr3-host profile save, diff and apply on a fleet of simulated room controllers.
#include "host/base/Hex.h"
#include "host/writelog/WriteLog.h"
#include "tests/profile/ProfileCommandFixture.h"
#include "tests/support/PrintedValue.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {
using testing::HasSubstr;
using Strings = std::vector<std::string>;

// Each TEST_F gets a fixture of its own: five nodes, room-01 to room-05, an empty folder and no
// write log yet. Nothing one test sets on a node reaches another.
class ProfileCommandTest : public ProfileCommandFixture {};

TEST_F(ProfileCommandTest, SaveThenApplyToTheSameNodeSendsNothing)
{
    const std::string profile = SaveFrom("room-01");
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-01"}), 0) << err.str();
    EXPECT_TRUE(fleet.Writes("room-01").empty());
    EXPECT_THAT(out.str(), HasSubstr("room-01: unchanged"));
}

// The number of fields and the number of writes can differ, because several check boxes share the
// flag NV 40. In "FlagsAndFields" NV 40 goes from E5 to CD in its low byte, which turns bit 3 on
// and bit 5 off. Those are two fields in one write, so with NV 24 and NV 35 there are four fields
// and three writes.
struct DifferenceCase {
    const char* name;
    std::map<LONG, std::string> nodeValues; // on room-02; room-01 keeps the defaults
    int differingFields;
    Strings expectedWrites; // in the profile's order
};

// GoogleTest finds this overload through the argument's namespace and prints a failing case with
// it, in place of a dump of the struct's bytes.
void PrintTo(const DifferenceCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", nodeValues " << PrintedValue(c.nodeValues) << ", differingFields "
         << PrintedValue(c.differingFields) << ", expectedWrites " << PrintedValue(c.expectedWrites) << "}";
}

class ProfileCommandDifferenceTest : public ProfileCommandFixture,
                                     public testing::WithParamInterface<DifferenceCase> {};

// Goes round the whole cycle: a diff that counts the fields, an apply that writes them, and a
// second diff that must find nothing left. The first diff returns 1 for a node that differs, the
// last one 0.
TEST_P(ProfileCommandDifferenceTest, OnlyTheDifferingNvsAreWrittenAndTheDiffAfterwardsIsEmpty)
{
    const std::string profile = SaveFrom("room-01");
    // These values are put straight into the simulated node and do not show up in fleet.Writes, so
    // the list compared below holds just what the apply sent.
    for (const auto& [nv, hex] : GetParam().nodeValues)
        SetValue("room-02", nv, hex);
    EXPECT_EQ(Run({"profile", "diff", profile, "--node", "room-02"}), 1);
    // Stops before the plural ending, so that it matches both "1 field differs" and "3 fields
    // differ".
    EXPECT_THAT(out.str(), HasSubstr("room-02: " + std::to_string(GetParam().differingFields) + " field"));

    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0) << out.str() << err.str();
    // Compares the whole list, so an extra write of an NV that already matched fails as well as a
    // wrong value or order. In "ThreeFields" NV 55 comes before NV 39, an order that can come
    // neither from the NV numbers nor from the sorted map.
    EXPECT_EQ(fleet.Writes("room-02"), GetParam().expectedWrites);
    EXPECT_THAT(out.str(), HasSubstr("room-02: changed"));

    EXPECT_EQ(Run({"profile", "diff", profile, "--node", "room-02"}), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("room-02: matches the profile"));
}

// The values are raw NV bytes in hex. For NV 55, 4B is 75 half percents or 37.5 %, and the
// profile's 14 is 20 of them or 10 %. For NV 1, 007D is 125 tenths or 12.5 s, and 0BB8 is 3000
// tenths or 300 s. The case names become part of the test names, so they have to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , ProfileCommandDifferenceTest,
    testing::Values(DifferenceCase{"ThreeFields",
                                   {{1, "007D"}, {55, "4B"}, {39, "FB"}},
                                   3,
                                   {"write 1 0BB8", "write 55 14", "write 39 05"}},
                    // Byte 0 of the flag NV and the bits no check box owns go back as the node has them.
                    DifferenceCase{"FlagsAndFields",
                                   {{24, "0064"}, {40, "77E5"}, {35, "0014"}},
                                   4,
                                   {"write 24 01F4", "write 40 77CD", "write 35 000A"}},
                    DifferenceCase{"OneField", {{51, "0001"}}, 1, {"write 51 0258"}}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return info.param.name; });

// The profile has to hold the exact value and not the rounded text of the page. Were 12 saved for
// the hold time, the apply would write 120 tenths, 0078, in place of 007D; were 38 saved for the
// light level, it would write 4C in place of 4B.
TEST_F(ProfileCommandTest, TimesInTenthsAndHalfPercentsSurviveSaveAndApplyByteForByte)
{
    SetValue("room-01", 1, "007D");  // hold time 12.5 s, shown by the page as 12
    SetValue("room-01", 55, "4B");   // min light level 37.5 %, shown as 38
    SetValue("room-01", 36, "000B"); // heartbeat 0.011
    SetValue("room-01", 41, "FFFF"); // VAV hold time: invalid
    const std::string profile = SaveFrom("room-01");
    const std::string text = ReadText(profile);
    // The texts follow from the bytes: 007D is 125 tenths, 4B is 75 halves and 000B is 11
    // thousandths. FFFF has no number, so it is saved as a word that the apply must turn back into
    // the same two bytes.
    EXPECT_THAT(text, HasSubstr(R"("control": 202, "value": "12.5")"));
    EXPECT_THAT(text, HasSubstr(R"("control": 216, "value": "37.5")"));
    EXPECT_THAT(text, HasSubstr(R"("control": 204, "value": "0.011")"));
    EXPECT_THAT(text, HasSubstr(R"("control": 222, "value": "invalid")"));

    // Applied to a second node that still holds its defaults, so the bytes found there afterwards
    // can only have come through the profile's text.
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0) << out.str();
    EXPECT_EQ(Value("room-02", 1), "007D");
    EXPECT_EQ(Value("room-02", 55), "4B");
    EXPECT_EQ(Value("room-02", 36), "000B");
    EXPECT_EQ(Value("room-02", 41), "FFFF");
}

TEST_F(ProfileCommandTest, ACutDownProfileOfCheckBoxesChangesOnlyItsBitsOfTheSharedFlagNv)
{
    // Written by hand with no labels: the page and the control number are enough to identify a
    // field.
    WriteText(File("flags.json"), R"({
      "format": "zr3-profile", "format_version": 1, "program_id": "94 5A 52 33 5F 36 62 2E",
      "fields": [
        {"page": "Zone 1", "control": 208, "checked": false},
        {"page": "Zone 1", "control": 209, "checked": false}
      ]})");
    // Starts with every bit of the low byte set, so a bit cleared by mistake would show. The two
    // unchecked boxes own bits 0 and 2, which takes FF to FA, while the other six bits and the
    // byte A5 stay.
    SetValue("room-01", 40, "A5FF");
    EXPECT_EQ(Run({"profile", "apply", File("flags.json"), "--node", "room-01"}), 0) << err.str();
    EXPECT_EQ(fleet.Writes("room-01"), (Strings{"write 40 A5FA"}));
    // The diff looks at the two fields the profile names, so the rest of the node's configuration
    // does not count as a difference.
    EXPECT_EQ(Run({"profile", "diff", File("flags.json"), "--node", "room-01"}), 0);
}

// Each case makes one edit to a freshly saved profile. The text in replace is matched exactly,
// spaces included, and its first occurrence is the one that changes.
struct RefusalCase {
    const char* name;
    const char* replace; // in the saved profile's text
    const char* with;
    const char* message; // names the field
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", replace " << PrintedValue(c.replace) << ", with "
         << PrintedValue(c.with) << ", message " << PrintedValue(c.message) << "}";
}

class ProfileCommandRefusalTest : public ProfileCommandFixture, public testing::WithParamInterface<RefusalCase> {};

// The profile is checked as a whole before a node is opened, so one bad field holds back the run
// for the entire fleet. Apply and diff must both refuse it with the same message, although they
// return different statuses.
TEST_P(ProfileCommandRefusalTest, IsReportedNamingTheFieldBeforeAnyTraffic)
{
    const RefusalCase& c = GetParam();
    std::string text = ReadText(SaveFrom("room-01"));
    const std::size_t at = text.find(c.replace);
    // Without this check, a change in how profiles are saved would leave the text unedited, and
    // the case would then run with a good profile.
    ASSERT_NE(at, std::string::npos) << c.replace;
    text.replace(at, std::string(c.replace).size(), c.with);
    WriteText(File("bad.json"), text);
    // Taken after the save above, which reads room-01 and so adds calls of its own.
    const std::size_t callsBefore = fleet.TotalCalls();

    EXPECT_EQ(Run({"profile", "apply", File("bad.json"), "--all"}), 1);
    EXPECT_THAT(err.str(), HasSubstr(c.message));
    EXPECT_THAT(err.str(), HasSubstr("nothing was sent to any node"));
    // A refused profile counts as not compared, so a script does not take it for a fleet that
    // differs. The run emptied err, so the message checked next is the diff's own.
    EXPECT_EQ(Run({"profile", "diff", File("bad.json"), "--all"}), kDiffNotCompared);
    EXPECT_THAT(err.str(), HasSubstr(c.message));
    EXPECT_EQ(fleet.TotalCalls(), callsBefore) << "no node was read or written";
    // Not even an intent may be logged, since no write was about to be sent.
    EXPECT_TRUE(LogEntries().empty());
}

// Thousands of levels that a parse would build one by one, in a comment the profile may hold.
const std::string kDeepComment =
    R"("format_version": 1, "comment": )" + std::string(2000, '[') + std::string(2000, ']');

// The wrapping numbers are 2^32 plus a valid one: 4294967498 is 4294967296 + 202 and 4294967297 is
// 4294967296 + 1, so cut to 32 bits they would pass as control 202 and version 1. In
// "NestedThousandsDeep" the profile's own object is level 1 and the first bracket, in column 35,
// is level 2. Level 33, the first past the limit, is 31 brackets further on, in column 66. That
// case keeps a bare pointer into kDeepComment, which therefore has to be defined above and outlive
// it.
INSTANTIATE_TEST_SUITE_P(
    , ProfileCommandRefusalTest,
    testing::Values(
        RefusalCase{"OutOfRange", R"("control": 217, "value": "100")", R"("control": 217, "value": "130")",
                    R"(Max light level (Light 1 and 2) on page "Zone 1" (control 217): "130" is outside 0 to 100)"},
        RefusalCase{"NotANumber", R"("control": 233, "value": "5")", R"("control": 233, "value": "5s")",
                    R"(Sw ramp time (Switch 3 and 4) on page "Manual control" (control 233): "5s" is not a number)"},
        RefusalCase{"UnknownControl", R"("control": 217)", R"("control": 299)",
                    R"(unknown field "Max light level" (Light 1 and 2) on page "Zone 1" (control 299))"},
        RefusalCase{"UnknownPage", R"("page": "Common")", R"("page": "Commons")",
                    R"(unknown field "Time on min light before off" on page "Commons" (control 247))"},
        RefusalCase{
            "OtherLabel", R"("label": "Max light level", "control": 217)",
            R"("label": "Maximum light level", "control": 217)",
            R"(unknown field "Maximum light level" (Light 1 and 2) on page "Zone 1" (control 217): that control is Max light level (Light 1 and 2))"},
        RefusalCase{
            "OtherProgram", R"("program_id": "94 5A 52 33 5F 36 62 2E")", R"("program_id": "94 5A 52 33 5F 36 62 2F")",
            R"("program_id": the profile is for program ID "94 5A 52 33 5F 36 62 2F", but the plug-in serves "94 5A 52 33 5F 36 62 2E")"},
        RefusalCase{"CheckBoxWithAValue", R"("control": 209, "checked": true)", R"("control": 209, "value": "1")",
                    R"(Automatic switch ON light 3 (Light 3) on page "Zone 1" (control 209) is a check box)"},
        RefusalCase{
            "Twice", R"({"page": "Common", "label": "Time on min light before on", "control": 248, "value": "10"})",
            R"({"page": "Common", "control": 248, "value": "10"}, {"page": "Common", "control": 248, "value": "20"})",
            R"(Time on min light before on on page "Common" (control 248) appears more than once)"},
        RefusalCase{
            "UnknownKey", R"("control": 224, "value")", R"("control": 224, "valeu")",
            R"(fields[26] ("Sw ramp time" (Switch 1 and 2) on page "Manual control" (control 224)): unknown key "valeu")"},
        RefusalCase{"NotJson", "\n  ]\n}", "\n  ]\n", "is not valid JSON"},
        // What a plain JSON parse takes in silence, wraps around, or throws on.
        RefusalCase{"NumberBeyondADouble", R"("format_version": 1)", R"("format_version": 1e400)",
                    R"(the profile: "format_version" is 1e400, a number beyond the range of numbers)"},
        RefusalCase{"NegativeNumberBeyondADoubleInAComment", R"("format_version": 1)",
                    R"("format_version": 1, "comment": {"limits": [0, -2e999]})",
                    R"(comment.limits[1] is -2e999, a number beyond the range of numbers)"},
        RefusalCase{"ValueBeyondADouble", R"("control": 217, "value": "100")", R"("control": 217, "value": 1e309)",
                    R"(: "value" is 1e309, a number beyond the range of numbers)"},
        RefusalCase{"ControlThatWouldWrapAround", R"("control": 202)", R"("control": 4294967498)",
                    R"(]: "control" is 4294967498, which is no control number)"},
        RefusalCase{"FormatVersionThatWouldWrapAround", R"("format_version": 1)", R"("format_version": 4294967297)",
                    R"(the profile: "format_version" is 4294967297; this zr3-host reads 1)"},
        RefusalCase{"KeyTwiceInAField", R"("control": 233, "value": "5")",
                    R"("control": 233, "value": "5", "value": "6")",
                    R"(on page "Manual control" (control 233)): "value" appears more than once; give each key once)"},
        RefusalCase{"NestedThousandsDeep", R"("format_version": 1)", kDeepComment.c_str(),
                    "the profile nests objects and arrays more than 32 levels deep (at line 3, column 66)"},
        RefusalCase{"KeyTwiceInTheHeader", R"("plugin_version")",
                    R"("program_id": "94 5A 52 33 5F 36 62 2E", "plugin_version")",
                    R"(the profile: "program_id" appears more than once; give each key once)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The problem is the text expected right after "room-03: failed: ", so it has to begin with the
// reason itself.
struct FailureCase {
    const char* name;
    std::function<void(TestFleet::Member&)> breakNode;
    const char* problem;
};

// Leaves breakNode out, as a std::function has no value worth printing.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", problem " << PrintedValue(c.problem) << "}";
}

class ProfileCommandFailureTest : public ProfileCommandFixture, public testing::WithParamInterface<FailureCase> {};

// One node out of five fails while two jobs share the fleet. The run must go on to the remaining
// nodes, name the cause for room-03 and still return 1.
TEST_P(ProfileCommandFailureTest, AFailingNodeIsReportedAndTheOthersAreStillChanged)
{
    const std::string profile = SaveFrom("room-01");
    // The profile was saved from room-01, so this node too has to be moved away from it. Otherwise
    // it would be reported as unchanged and the count of four changed nodes would not hold.
    SetValue("room-01", 55, "28");
    for (int i = 2; i <= 5; ++i)
        SetValue(TestFleet::NameOf(i), 55, "28");
    GetParam().breakNode(fleet["room-03"]);

    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--jobs", "2"}), 1);
    EXPECT_THAT(out.str(), HasSubstr("room-03: failed: " + std::string(GetParam().problem)));
    for (const char* changed : {"room-01", "room-02", "room-04", "room-05"}) {
        // 14 is 20 half percents, the 10 % of the profile, in place of the 28, or 20 %, set above.
        EXPECT_EQ(Value(changed, 55), "14") << changed;
        EXPECT_THAT(out.str(), HasSubstr(std::string(changed) + ": changed"));
    }
    EXPECT_THAT(out.str(), HasSubstr("5 nodes, 4 changed, 1 failed"));
}

// The cases fail at successive stages: the first read, the write, and the read-back after a write
// the node accepted. The read-back tells two failures apart. A node that still holds its old 28
// reads as 20 and has ignored the update, while one that holds 10.5, which is 15 in hex, took a
// value that was not sent. The node with another program ID is turned down for what it is, not for
// an NV.
INSTANTIATE_TEST_SUITE_P(
    , ProfileCommandFailureTest,
    testing::Values(
        FailureCase{"NotAnswering", [](TestFleet::Member& m) { m.node.SetReadFailing(1, true); },
                    "reading NV 1 failed: the read failed"},
        FailureCase{"WriteRefused", [](TestFleet::Member& m) { m.node.SetWriteFailing(55, true); },
                    "writing NV 55 (14) failed: the node refused the value"},
        FailureCase{"UpdateIgnored", [](TestFleet::Member& m) { m.ignoresWrites = true; },
                    "the node ignored the update of NV 55 (Zone 1: Min light level (Light 1 and 2) is 20, not 10)"},
        FailureCase{"ReadBackDiffers", [](TestFleet::Member& m) { m.garblesWrites = true; },
                    "the read-back of NV 55 differs (Zone 1: Min light level (Light 1 and 2) is 10.5, not 10)"},
        FailureCase{"OtherProgram", [](TestFleet::Member& m) { m.programId = "00 00 00 00 00 00 00 01"; },
                    "room-03 runs program ID \"00 00 00 00 00 00 00 01\""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The fixture's retry policy counts each pause in place of waiting. The counter is not reset
// between runs, but the save reads a healthy node and adds nothing, so both pauses belong to the
// apply.
TEST_F(ProfileCommandTest, AFailedReadIsTriedAgainBeforeTheNodeFails)
{
    const std::string profile = SaveFrom("room-01");
    fleet["room-02"].node.SetReadFailing(1, true);
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 1);
    EXPECT_EQ(pauses.load(), 2) << "three attempts, two pauses";
}

// With a write log that takes no byte (/dev/full, as a full disk), no node gets a write: each
// that needs one fails saying why, and the run fails.
TEST_F(ProfileCommandTest, AnApplyWhoseLogCannotBeWrittenSendsNoWrite)
{
    const std::string profile = SaveFrom("room-01");
    // room-01 is left at the profile. It needs no write and is the one node reported as unchanged,
    // while the other four fail.
    for (int i = 2; i <= 5; ++i)
        SetValue(TestFleet::NameOf(i), 55, "28");

    // Names its own log, so the fixture does not add the usual one. On Linux every write to
    // /dev/full fails with "No space left on device".
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--jobs", "2", "--log", "/dev/full"}), 1);
    // The intent goes to the log before the value goes to the node. If that order were turned
    // round, a write could reach a node without leaving a trace, and this check would find it.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(fleet.Writes(TestFleet::NameOf(i)).empty()) << TestFleet::NameOf(i);
    EXPECT_THAT(out.str(),
                HasSubstr("room-03: failed: writing NV 55 (14) failed: not sent, as the host could not "
                          "write it to its write log"));
    EXPECT_THAT(out.str(), HasSubstr("5 nodes, 1 unchanged, 4 failed"));
    EXPECT_THAT(err.str(), HasSubstr("cannot write to the write log '/dev/full': No space left on device"));
}

TEST_F(ProfileCommandTest, ADryRunShowsWhatWouldChangeAndSendsNothing)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 55, "4B");
    // Returns 1 because room-02 would change, although nothing went wrong.
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--dry-run"}), 1);
    EXPECT_THAT(out.str(), HasSubstr("room-02: would change: Zone 1: Min light level (Light 1 and 2)"));
    EXPECT_THAT(out.str(), HasSubstr("room-03: unchanged"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(fleet.Writes(TestFleet::NameOf(i)).empty());
    // A dry run leaves no intents or results behind, so a later --resume cannot take it for work
    // done.
    EXPECT_TRUE(LogEntries().empty());
}

// The first value column is the profile's and the second the node's. The names are padded to the
// longest one, so the expected lines contain exact runs of spaces.
TEST_F(ProfileCommandTest, DiffShowsEachDifferingFieldAsTextsSideBySide)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 55, "4B");
    // The low byte FA has bits 0 and 2 clear and bits 3 and 5 set. The profile has bits 0, 2 and 3
    // set and bit 5 clear, so three boxes differ. Bit 3 agrees, and the high byte belongs to no
    // check box. With NV 55 that makes the four fields expected below.
    SetValue("room-02", 40, "FFFA"); // zone 1's flags cleared, zone 2's set, other bits set too
    fleet["room-03"].node.SetReadFailing(55, true);
    // room-02 differs and room-03 cannot be read. The unread node decides the status, yet the
    // output still has to show the differences of the other.
    EXPECT_EQ(Run({"profile", "diff", profile, "--all"}), kDiffNotCompared);
    const std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("room-01: matches the profile"));
    EXPECT_THAT(text, HasSubstr("room-02: 4 fields differ"));
    EXPECT_THAT(text, HasSubstr("Zone 1: Min light level (Light 1 and 2)                    10         37.5"));
    EXPECT_THAT(text, HasSubstr("Zone 1: Automatic switch ON light 1 and 2 (Light 1 and 2)  checked    unchecked"));
    EXPECT_THAT(text, HasSubstr("Zone 2: Automatic switch ON light 3 (Light 3)              unchecked  checked"));
    EXPECT_THAT(text, HasSubstr("room-03: cannot be read: reading NV 55 failed"));
    EXPECT_TRUE(fleet.Writes("room-02").empty()) << "a diff only reads";
}

// The change gets the whole fleet, not one member, so that a case can combine troubles on
// different nodes.
struct DiffStatusCase {
    const char* name;
    std::function<void(TestFleet&)> change; // after the profile was saved from room-01
    int status;
};

void PrintTo(const DiffStatusCase& c, std::ostream* out) { *out << c.name; }

class ProfileCommandDiffStatusTest : public ProfileCommandFixture,
                                     public testing::WithParamInterface<DiffStatusCase> {};

// A script tells a fleet that differs from one that could not be compared.
TEST_P(ProfileCommandDiffStatusTest, TellsMatchingDifferingAndUnreadApart)
{
    const std::string profile = SaveFrom("room-01");
    GetParam().change(fleet);
    EXPECT_EQ(Run({"profile", "diff", profile, "--all"}), GetParam().status) << out.str() << err.str();
}

// A function of its own because two cases use it, and returning void because ASSERT_TRUE needs
// that. 4B is 37.5 % where the profile has 10 %.
void Differs(TestFleet& fleet) { ASSERT_TRUE(fleet["room-02"].node.SetValue(55, std::vector<BYTE>{0x4B})); }
void CannotBeRead(TestFleet& fleet) { fleet["room-04"].node.SetReadFailing(1, true); }

// The statuses have an order of precedence. A single node that was not compared, whether
// unreadable or running another program, outweighs any number that differ, because the result for
// the fleet is then incomplete.
INSTANTIATE_TEST_SUITE_P(, ProfileCommandDiffStatusTest,
                         testing::Values(DiffStatusCase{"EveryNodeMatches", [](TestFleet&) {}, kDiffMatches},
                                         DiffStatusCase{"ANodeDiffers", Differs, kDiffDiffers},
                                         DiffStatusCase{"ANodeCannotBeRead", CannotBeRead, kDiffNotCompared},
                                         DiffStatusCase{"ANodeDiffersAndAnotherCannotBeRead",
                                                        [](TestFleet& fleet) {
                                                            Differs(fleet);
                                                            CannotBeRead(fleet);
                                                        },
                                                        kDiffNotCompared},
                                         DiffStatusCase{"ANodeRunsAnotherProgram",
                                                        [](TestFleet& fleet) {
                                                            fleet["room-05"].programId = "00 00 00 00 00 00 00 01";
                                                        },
                                                        kDiffNotCompared}),
                         [](const testing::TestParamInfo<DiffStatusCase>& info) { return info.param.name; });

// The first of the 5000 entries is good and the other 4999 repeat it, so there are 4999 problems.
// Ten are printed and the remaining 4989 are given as a count, which keeps the output short
// however large the profile is.
TEST_F(ProfileCommandTest, AProfileOfThousandsOfRepeatedFieldsIsRefusedWithTheFirstFewProblemsAndACount)
{
    std::string fields;
    for (int i = 0; i < 5000; ++i)
        fields += std::string(i ? ", " : "") + R"({"page": "Common", "control": 248, "value": "10"})";
    WriteText(File("repeated.json"),
              R"({"format": "zr3-profile", "format_version": 1,
        "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [)" +
                  fields + "]}");

    EXPECT_EQ(Run({"profile", "apply", File("repeated.json"), "--all"}), 1);

    const std::string text = err.str();
    // Counts how often the message occurs, moving on one character after each hit. The closing
    // line with the count uses other words and so is not included.
    std::size_t shown = 0;
    for (std::size_t at = text.find("appears more than once"); at != std::string::npos;
         at = text.find("appears more than once", at + 1))
        ++shown;
    EXPECT_EQ(shown, 10u);
    EXPECT_THAT(text, HasSubstr("and 4989 more problems of the same profile, not shown"));
    // Can be compared with zero outright, as this test saves no profile first and so has no
    // earlier calls to allow for.
    EXPECT_EQ(fleet.TotalCalls(), 0u);
}

// A save that must leave fields out writes nothing and fails, naming each of them; --partial
// saves the rest.
TEST_F(ProfileCommandTest, SavingLeavesOutAValueTheProfileCouldNotApplyAndSaysSo)
{
    // Level bytes count half percents, so FF is 255 / 2 and CA is 202 / 2. Both are above 100, the
    // highest level an apply accepts, and a profile holding them would be refused later.
    SetValue("room-01", 54, "FF"); // 127.5 %: above what a level entry may be
    SetValue("room-01", 61, "CA"); // 101 %
    const std::string profile = File("partial.json");
    const std::string field54 = "Zone 1: Max light level (Light 1 and 2): the node holds \"127.5\" (FF)";
    const std::string field61 = "Zone 2: Max light level (Light 1 and 2): the node holds \"101\" (CA)";

    EXPECT_EQ(Run({"profile", "save", "--node", "room-01", profile}), 1);
    // Expects the first field straight after the heading, and the second on a line of its own
    // below. Two of 28 fields are left out, hence the 26.
    EXPECT_THAT(err.str(),
                HasSubstr("only 26 of 28 fields of room-01 can be saved, so no profile was written "
                          "('--partial' saves them without the others):\n  " +
                          field54));
    EXPECT_THAT(err.str(), HasSubstr("\n  " + field61));
    EXPECT_EQ(out.str(), "");
    // The refusal has to come before the file is created, or an empty or partial profile would be
    // left for someone to apply.
    EXPECT_FALSE(std::filesystem::exists(profile));

    EXPECT_EQ(Run({"profile", "save", "--node", "room-01", "--partial", profile}), 0) << err.str();
    EXPECT_THAT(err.str(), HasSubstr("left out " + field54));
    EXPECT_THAT(err.str(), HasSubstr("left out " + field61));
    EXPECT_EQ(out.str(), "saved 26 of 28 fields of room-01 to " + profile + "\n");
    // Control 217 on page "Zone 1" is the entry for NV 54, so its number must not occur in the
    // file at all.
    EXPECT_EQ(ReadText(profile).find("\"control\": 217"), std::string::npos);
    // Shows that what --partial saved is a profile an apply accepts.
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0) << err.str();
}

TEST_F(ProfileCommandTest, ManyJobsBringEveryNodeToTheProfileAndLogEachWriteOnce)
{
    TestFleet big(20);
    // The fixture was built with five nodes, and Run passes the address of its fleet member.
    // Swapping the contents keeps that address valid while the fleet grows to twenty.
    std::swap(fleet, big);
    const std::string profile = SaveFrom("room-01");
    // Three NVs on each of twenty nodes are moved away from the profile, room-01 included, which
    // gives the 60 writes and 20 results counted below.
    for (int i = 1; i <= 20; ++i) {
        SetValue(TestFleet::NameOf(i), 1, "0001");
        SetValue(TestFleet::NameOf(i), 40, "0000");
        SetValue(TestFleet::NameOf(i), 61, "64");
    }
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--jobs", "8"}), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("20 nodes, 20 changed"));

    std::set<std::pair<std::string, LONG>> written;
    int results = 0;
    int intents = 0;
    // Three kinds of entry are sorted apart: the result of a node, the intent before a write, and
    // what remains, the answer to a write. Only the answers go into the set, where a node and NV
    // pair that is already there means a write was logged twice.
    for (const WriteLogEntry& entry : LogEntries()) {
        if (entry.event == WriteLogEntry::ApplyResultEvent) {
            ++results;
            EXPECT_EQ(entry.result, "changed");
            continue;
        }
        if (entry.event == WriteLogEntry::IntentEvent) {
            ++intents;
            continue;
        }
        EXPECT_EQ(entry.rc, 0);
        EXPECT_EQ(entry.command, "profile apply");
        EXPECT_EQ(entry.profile, profile);
        EXPECT_TRUE(written.insert({entry.node, entry.nv}).second) << entry.node << " NV " << entry.nv << " twice";
    }
    // With eight jobs appending to one file, a lost or torn line would show as a wrong count here,
    // or as a skipped line in LogEntries.
    EXPECT_EQ(written.size(), 60u);
    EXPECT_EQ(intents, 60);
    EXPECT_EQ(results, 20);
    EXPECT_EQ(Run({"profile", "diff", profile, "--all"}), 0);
}

// The first two jobs wait at their nodes until both are in, so that two nodes are surely diffed
// at once; after that nothing more is shared between them.
TEST_F(ProfileCommandTest, DiffWithTwoJobsAtWorkAtOnceReportsEveryNode)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-04", 55, "4B");
    std::mutex mutex;
    std::condition_variable bothIn;
    int arrived = 0;
    std::atomic<bool> met{false};
    // Set after the save, which opens room-01 by itself. With the hook in place that opening would
    // count as the first arrival and wait for a partner that does not come.
    fleet.onOpen = [&](const std::string&) {
        // Read without the mutex, which is why met is atomic. Once the two jobs have met, later
        // nodes pass straight through.
        if (met.load())
            return;
        std::unique_lock lock(mutex);
        // The second job to arrive sets met and wakes the first. Its own wait below then returns
        // at once, because the condition already holds.
        if (++arrived == 2) {
            met.store(true);
            bothIn.notify_all();
        }
        // Waits with a limit, so that a diff working on one node at a time fails this check and
        // does not hang the test run.
        EXPECT_TRUE(bothIn.wait_for(lock, std::chrono::seconds(30), [&] { return met.load(); }));
    };
    EXPECT_EQ(Run({"profile", "diff", profile, "--all", "--jobs", "2"}), 1);
    const std::string text = out.str();
    for (const char* node : {"room-01", "room-02", "room-03", "room-05"})
        EXPECT_THAT(text, HasSubstr(std::string(node) + ": matches the profile"));
    EXPECT_THAT(text, HasSubstr("room-04: 1 field differs"));
}

struct NamedTwiceCase {
    const char* first;
    const char* second;
};

void PrintTo(const NamedTwiceCase& c, std::ostream* out) { *out << c.first << " and " << c.second; }

// The profile and the node's state are the same in both cases; what varies is how the second
// --node spells the name.
class ProfileCommandNamedTwiceTest : public ProfileCommandFixture,
                                     public testing::WithParamInterface<NamedTwiceCase> {};

// A node named twice, in any case, is one node: one job works on it, once.
TEST_P(ProfileCommandNamedTwiceTest, IsWorkedOnOnce)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 55, "4B");
    std::mutex mutex;
    std::map<std::string, int> opened;
    // Set after the save, so that opening is not counted. The lock is needed because two jobs
    // could open nodes at the same moment.
    fleet.onOpen = [&](const std::string& name) {
        std::lock_guard lock(mutex);
        ++opened[name];
    };
    // Two jobs are allowed, so a name that was not merged could be taken by the second job while
    // the first is still at work on the node.
    const Strings twice{"--node", GetParam().first, "--node", GetParam().second, "--jobs", "2"};
    Strings words{"profile", "apply", profile};
    words.insert(words.end(), twice.begin(), twice.end());
    EXPECT_EQ(Run(words), 0) << out.str() << err.str();
    // Compares the whole map. For ROOM-02 too, the one key is the name the fleet has for the node,
    // so the spelling on the command line does not make a second entry.
    EXPECT_EQ(opened, (std::map<std::string, int>{{"room-02", 1}}));
    EXPECT_EQ(fleet.Writes("room-02").size(), 1u);
    EXPECT_THAT(out.str(), HasSubstr("1 node, 1 changed"));

    // The same words with another command. The apply has brought the node to the profile, so the
    // diff returns 0, and the full text compared below has room for just one line.
    words[1] = "diff";
    EXPECT_EQ(Run(words), 0) << out.str();
    EXPECT_EQ(opened["room-02"], 2) << "the diff opened it once more";
    EXPECT_EQ(out.str(), "room-02: matches the profile\n");
}

INSTANTIATE_TEST_SUITE_P(, ProfileCommandNamedTwiceTest,
                         testing::Values(NamedTwiceCase{"room-02", "room-02"}, NamedTwiceCase{"room-02", "ROOM-02"}),
                         [](const testing::TestParamInfo<NamedTwiceCase>& info) {
                             // Turns one side into a std::string so that the characters are
                             // compared and not two pointers. The two names differ because
                             // GoogleTest needs them unique within the suite.
                             return std::string(info.param.first == std::string(info.param.second) ? "SameCase"
                                                                                                   : "OtherCase");
                         });

// Follows one write through the log: the intent with the bytes about to be sent, the answer with
// the bytes before and the return code, then the result for the node with the names of the fields
// changed.
TEST_F(ProfileCommandTest, WritesAreLoggedWithTheBytesBeforeAndTheNodesAnswer)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 55, "4B");
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0);
    const std::vector<WriteLogEntry> entries = LogEntries();
    // Stops here on any other count, because the entries are indexed below.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].event, "intent");
    EXPECT_EQ(entries[0].sent, std::vector<BYTE>{0x14});
    EXPECT_EQ(entries[1].event, "write");
    EXPECT_EQ(entries[1].node, "room-02");
    EXPECT_EQ(entries[1].neuronId, "05 33 00 00 00 02");
    EXPECT_EQ(entries[1].nv, 55);
    EXPECT_EQ(entries[1].before, std::vector<BYTE>{0x4B});
    EXPECT_EQ(entries[1].sent, std::vector<BYTE>{0x14});
    EXPECT_EQ(entries[1].rc, 0);
    EXPECT_EQ(entries[1].profileHash.size(), 16u);
    EXPECT_EQ(entries[2].event, "apply-result");
    EXPECT_EQ(entries[2].neuronId, "05 33 00 00 00 02");
    EXPECT_EQ(entries[2].fields, Strings{"Zone 1: Min light level (Light 1 and 2)"});

    // The log command reads the same file back and prints the write as the old bytes, the new
    // bytes and the outcome.
    EXPECT_EQ(Run({"log", "--node", "room-02"}), 0);
    EXPECT_THAT(out.str(),
                HasSubstr("  room-02 [05 33 00 00 00 02]  profile apply " + profile + "  NV 55  4B -> 14  ok\n"));
}

// Names are one node's whatever their case, as in the network store.
TEST_F(ProfileCommandTest, TheLogOfANodeIsFoundByItsNameInAnyCase)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 55, "4B");
    // A second node is written as well, so the log has something for the filter to leave out.
    SetValue("room-03", 55, "4B");
    EXPECT_EQ(Run({"profile", "apply", profile, "--all"}), 0);
    EXPECT_EQ(Run({"log", "--node", "ROOM-02"}), 0) << err.str();
    EXPECT_THAT(out.str(),
                HasSubstr("  room-02 [05 33 00 00 00 02]  profile apply " + profile + "  NV 55  4B -> 14  ok\n"));
    EXPECT_THAT(out.str(), testing::Not(HasSubstr("room-03")));
}

// The flag NV is written as the node's value with the profile's bits put in; bits the profile
// leaves alone keep what the node holds when the write goes out, not what it held at the start.
TEST_F(ProfileCommandTest, TheFlagNvIsReadJustBeforeItIsWritten)
{
    const std::string profile = SaveFrom("room-01");
    SetValue("room-02", 24, "0064");
    SetValue("room-02", 40, "77E5");
    bool changed = false;
    // Changes NV 40 between the two writes of one apply. With the 77E5 read at the start the apply
    // would send 77CD and undo the change to byte 0. Reading again gives 12E5, and setting bit 3
    // and clearing bit 5 makes that 12CD.
    fleet.onWrite = [this, &changed](const std::string&) {
        // Runs once. Without the exchange, the write of NV 40 would also trigger it and put 12E5
        // back in place of the value just written.
        if (!std::exchange(changed, true))
            SetValue("room-02", 40, "12E5"); // after the write of NV 24; byte 0: no check box owns it
    };
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0) << out.str();
    EXPECT_EQ(fleet.Writes("room-02"), (Strings{"write 24 01F4", "write 40 12CD"}));
    EXPECT_EQ(Value("room-02", 40), "12CD");
}

// Six nodes, so that a run stopped early leaves several untouched. The helper saves the profile
// first and then moves NV 55 on every node, room-01 too, from 10 % to 20 %, so each of them needs
// a write.
class ProfileCommandStopTest : public ProfileCommandFixture {
protected:
    ProfileCommandStopTest() : ProfileCommandFixture(6) {}

    std::string DifferingFleetProfile()
    {
        const std::string profile = SaveFrom("room-01");
        for (int i = 1; i <= 6; ++i)
            SetValue(TestFleet::NameOf(i), 55, "28");
        return profile;
    }
};

// The flag is looked at between nodes, not between writes, so a node is not left half changed.
// What was done is then taken from the write log when the same command is given again with
// --resume.
TEST_F(ProfileCommandStopTest, AStoppedRunFinishesItsNodeAndResumeGoesOnWithoutWritingTheNodesDone)
{
    const std::string profile = DifferingFleetProfile();
    // Raised while room-02 is being written. That node is still completed, which makes two of the
    // six done and four not run.
    fleet.onWrite = [this](const std::string& node) {
        if (node == "room-02")
            stop = true;
    };
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--table"}), 1);
    EXPECT_THAT(out.str(), HasSubstr("room-02: changed"));
    EXPECT_THAT(out.str(), HasSubstr("room-03  not run"));
    EXPECT_THAT(err.str(), HasSubstr("4 node(s) were not run. The same command with --resume goes on with them."));

    // Both have to be undone before the second run: a flag still set would stop it before it
    // reached the nodes left over, and the hook could set it again.
    stop = false;
    fleet.onWrite = nullptr;
    // Drops the calls recorded in the first run, so the checks on fleet.Writes below see the
    // resumed run alone.
    fleet["room-01"].calls.Clear();
    fleet["room-02"].calls.Clear();
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--resume"}), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("room-01: skipped"));
    EXPECT_THAT(out.str(), HasSubstr("room-06: changed"));
    EXPECT_TRUE(fleet.Writes("room-01").empty()) << "read to confirm the log, not written";
    EXPECT_TRUE(fleet.Writes("room-02").empty());
    // The skipped nodes count too: all six have to be at the profile in the end.
    EXPECT_EQ(Run({"profile", "diff", profile, "--all"}), 0);
}

struct ResumeCheckCase {
    const char* name;
    // What befalls room-02 after the log shows it brought to the profile: nothing when null.
    const char* nv55Since;     // its NV 55 changes to this
    const char* neuronIdSince; // another device is commissioned under its name
    bool intentWithoutAnswer;  // the log gains the intent of that change, but not its answer
    const char* result;        // of room-02 under --resume
};

void PrintTo(const ResumeCheckCase& c, std::ostream* out) { *out << c.name; }

// Takes over the differing fleet of the stop tests and adds a way to leave the log as an
// interrupted process would.
class ProfileCommandResumeTest : public ProfileCommandStopTest, public testing::WithParamInterface<ResumeCheckCase> {
protected:
    // A write to room-02 by a process killed before it could log the answer.
    void LogIntentOnly(const char* hex)
    {
        // Fills in what is known before a write is sent. There is no return code, and no answer
        // follows it in the log.
        WriteLogEntry intent;
        intent.event = WriteLogEntry::IntentEvent;
        intent.node = "room-02";
        intent.neuronId = fleet["room-02"].neuronId;
        intent.nv = 55;
        intent.sent = *BytesFromHex(hex);
        intent.command = "nv";
        WriteLog(LogPath()).Append(intent);
    }
};

// --resume skips a node only when it is the device the log saw and a read finds it at the
// profile; any other is brought to the profile.
TEST_P(ProfileCommandResumeTest, ANodeIsSkippedOnlyWhenItIsTheLogsAndHoldsTheProfile)
{
    const ResumeCheckCase& c = GetParam();
    const std::string profile = DifferingFleetProfile();
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("room-02: changed"));
    // Needs nv55Since to be set in the same case, since its text is parsed as the bytes sent. It
    // comes before the neuron ID is changed, so the intent carries the ID of the device the log
    // already knows.
    if (c.intentWithoutAnswer)
        LogIntentOnly(c.nv55Since);
    if (c.nv55Since)
        SetValue("room-02", 55, c.nv55Since);
    if (c.neuronIdSince)
        fleet["room-02"].neuronId = c.neuronIdSince;

    // The first apply above left a log that shows room-02 as done. Whatever the case changed since
    // then is for this run to notice.
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-02", "--resume"}), 0) << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr(std::string("room-02: ") + c.result));
    // Holds for every case: a skipped or unchanged node was already at 14, and a changed one was
    // brought back to it.
    EXPECT_EQ(Value("room-02", 55), "14");
}

// "skipped" and "unchanged" both mean that nothing was written, but "skipped" relies on the log as
// well as on a read. With another neuron ID the log entry does not count, so the node goes through
// a normal apply, which finds no difference and says "unchanged".
INSTANTIATE_TEST_SUITE_P(
    , ProfileCommandResumeTest,
    testing::Values(ResumeCheckCase{"AsTheLogSays", nullptr, nullptr, false, "skipped"},
                    // A simulator restarted without its values.
                    ResumeCheckCase{"ValuesLost", "28", nullptr, false, "changed"},
                    // Even at the profile, another device is not the node the log saw.
                    ResumeCheckCase{"AnotherDevice", nullptr, "05 33 00 00 00 FF", false, "unchanged"},
                    ResumeCheckCase{"AnotherDeviceWithOtherValues", "28", "05 33 00 00 00 FF", false, "changed"},
                    ResumeCheckCase{"AWriteWithoutItsAnswer", "28", nullptr, true, "changed"}),
    [](const testing::TestParamInfo<ResumeCheckCase>& info) { return info.param.name; });

// A second profile changes control 248 from 10 to 1 after the first was applied. The log still
// holds the earlier success for room-01, but the node has since left that profile, so --resume
// must write to it again.
TEST_F(ProfileCommandStopTest, ResumeWorksOnANodeWrittenSinceItWasBroughtToTheProfile)
{
    const std::string profile = DifferingFleetProfile();
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-01"}), 0);
    WriteText(File("other.json"), R"({"format": "zr3-profile", "format_version": 1,
        "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [{"page": "Common", "control": 248, "value": "1"}]})");
    EXPECT_EQ(Run({"profile", "apply", File("other.json"), "--node", "room-01"}), 0);
    fleet["room-01"].calls.Clear();
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-01", "--resume"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("room-01: changed"));
}

TEST_F(ProfileCommandStopTest, CtrlCFinishesTheNodeInProgressThenStops)
{
    const std::string profile = DifferingFleetProfile();
    // With no flag passed in, the command has to catch SIGINT itself. If it did not, the signal
    // raised below would end the test process.
    stopFlag = nullptr;
    fleet.onWrite = [](const std::string& node) {
        if (node == "room-01")
            std::raise(SIGINT);
    };
    EXPECT_EQ(Run({"profile", "apply", profile, "--all"}), 1);
    EXPECT_THAT(out.str(), HasSubstr("room-01: changed"));
    // The signal comes during the first node's write, so that node is finished and the other five
    // are not started.
    EXPECT_THAT(out.str(), HasSubstr("6 nodes, 1 changed, 5 not run"));
}
} // namespace
