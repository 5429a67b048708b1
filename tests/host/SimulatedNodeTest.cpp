#include "host/simulator/SimulatedNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

constexpr BYTE kUntouched = 0xEE;

// The NVs the pages read as single bytes: PIR states, occupancy, light levels, switch ramp
// times, min and max levels.
const std::set<LONG> kOneByteNvs{4, 5, 10, 11, 22, 26, 30, 31, 32, 33, 38, 39, 54, 55, 60, 61};

Bytes ReadAll(SimulatedNode& node, LONG nv, LONG length, LONG& rc)
{
    std::array<BYTE, 40> buffer;
    buffer.fill(kUntouched);
    LONG copied = -1;
    rc = node.Read(nv, buffer.data(), length, copied);
    return Bytes(buffer.begin(), buffer.begin() + 34);
}

TEST(SimulatedNodeTest, ValueSizesMatchWhatThePagesRead)
{
    SimulatedNode node;
    for (LONG nv = 0; nv < SimulatedNode::kNvCount; ++nv) {
        std::size_t expected = kOneByteNvs.count(nv) ? 1 : 2;
        EXPECT_EQ(SimulatedNode::DefaultSize(nv), expected) << "NV " << nv;
        EXPECT_EQ(node.Value(nv).size(), expected) << "NV " << nv;
    }
}

TEST(SimulatedNodeTest, DefaultsArePlausible)
{
    SimulatedNode node;
    EXPECT_EQ(node.Value(1), (Bytes{0x0B, 0xB8}));
    EXPECT_EQ(node.Value(58), (Bytes{0x01, 0xF4}));
    EXPECT_LE(node.Value(4)[0], 1);
    EXPECT_LE(node.Value(5)[0], 1);
    for (LONG level : {22, 26, 30, 31, 32, 33, 54, 55, 60, 61})
        EXPECT_LE(node.Value(level)[0], 200) << "NV " << level;
    for (LONG vav : {56, 57})
        EXPECT_LE(node.Value(vav)[1], 1) << "NV " << vav;
    EXPECT_EQ(std::string(node.Name().begin(), node.Name().end()), "ZR3 room controller");
    EXPECT_EQ(SimulatedNode::ProgramIdText(), "94 5A 52 33 5F 36 62 2E");
}

struct ReadLengthCase {
    LONG nv;
    LONG length;
    LONG expectedCopied;
};

void PrintTo(const ReadLengthCase& c, std::ostream* out) { *out << "NV " << c.nv << ", length " << c.length; }

class SimulatedNodeReadLengthTest : public testing::TestWithParam<ReadLengthCase> {};

TEST_P(SimulatedNodeReadLengthTest, CopiesAtMostTheBufferLength)
{
    const ReadLengthCase& c = GetParam();
    SimulatedNode node;
    const BYTE value[] = {0x12, 0x34, 0x56};
    ASSERT_TRUE(node.SetValue(c.nv, value));
    std::array<BYTE, 40> buffer;
    buffer.fill(kUntouched);
    LONG copied = -1;
    ASSERT_EQ(node.Read(c.nv, buffer.data(), c.length, copied), 0);
    EXPECT_EQ(copied, c.expectedCopied);
    for (LONG i = 0; i < 40; ++i)
        EXPECT_EQ(buffer[i], i < c.expectedCopied ? value[i] : kUntouched) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(, SimulatedNodeReadLengthTest,
                         testing::Values(ReadLengthCase{30, 31, 3}, ReadLengthCase{58, 32, 3}, ReadLengthCase{58, 2, 2},
                                         ReadLengthCase{58, 1, 1}, ReadLengthCase{0, 0, 0}));

TEST(SimulatedNodeTest, UnknownIndexIsRefusedAndTouchesNothing)
{
    SimulatedNode node;
    const BYTE data[] = {0x01, 0x02};
    for (LONG nv : {-1, 62, 1000}) {
        LONG rc = 0;
        Bytes buffer = ReadAll(node, nv, 31, rc);
        EXPECT_NE(rc, 0) << "NV " << nv;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == kUntouched; }));
        EXPECT_NE(node.Write(nv, data, 2), 0) << "NV " << nv;
        EXPECT_FALSE(node.SetValue(nv, data));
        EXPECT_FALSE(node.SetReadFailing(nv, true));
    }
}

TEST(SimulatedNodeTest, FailedReadLeavesTheBufferAloneUntilHealed)
{
    SimulatedNode node;
    ASSERT_TRUE(node.SetReadFailing(58, true));
    LONG rc = 0;
    Bytes buffer = ReadAll(node, 58, 31, rc);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(buffer[0], kUntouched);
    ReadAll(node, 59, 31, rc);
    EXPECT_EQ(rc, 0) << "only NV 58 fails";

    node.SetReadFailing(58, false);
    buffer = ReadAll(node, 58, 31, rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(buffer[0], 0x01);
}

TEST(SimulatedNodeTest, WriteStoresTheBytesSent)
{
    SimulatedNode node;
    const BYTE data[] = {0xAB, 0xCD, 0xEF};
    EXPECT_EQ(node.Write(55, data, 1), 0);
    EXPECT_EQ(node.Value(55), (Bytes{0xAB}));
    EXPECT_EQ(node.Write(55, data, 2), 0);
    EXPECT_EQ(node.Value(55), (Bytes{0xAB, 0xCD}));
    EXPECT_NE(node.Write(55, data, 0), 0);
    EXPECT_EQ(node.Value(55), (Bytes{0xAB, 0xCD}));
}

TEST(SimulatedNodeTest, RefusedWriteStoresNothingButReadsGoOn)
{
    SimulatedNode node;
    ASSERT_TRUE(node.SetWriteFailing(24, true));
    const BYTE data[] = {0x00, 0x10};
    EXPECT_NE(node.Write(24, data, 2), 0);
    EXPECT_EQ(node.Value(24), (Bytes{0x01, 0xF4}));
    LONG rc = 0;
    EXPECT_EQ(ReadAll(node, 24, 31, rc)[1], 0xF4);
    EXPECT_EQ(rc, 0);
}

TEST(SimulatedNodeTest, NameOfFiftyNonZeroBytesFillsTheBufferWithoutTerminator)
{
    SimulatedNode node;
    Bytes name(50, 'N');
    ASSERT_TRUE(node.SetNameBytes(name));
    std::array<BYTE, 51> buffer;
    buffer.fill(kUntouched);
    LONG copied = 0;
    ASSERT_EQ(node.ReadName(buffer.data(), 50, copied), 0);
    EXPECT_EQ(copied, 50);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), buffer.begin()));
    EXPECT_EQ(buffer[50], kUntouched);
}

TEST(SimulatedNodeTest, ShortNameIsFollowedByAZero)
{
    SimulatedNode node;
    ASSERT_TRUE(node.SetName("ROOM"));
    std::array<BYTE, 50> buffer;
    buffer.fill(kUntouched);
    LONG copied = 0;
    ASSERT_EQ(node.ReadName(buffer.data(), 50, copied), 0);
    EXPECT_EQ(copied, 4);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 6), (Bytes{'R', 'O', 'O', 'M', 0, kUntouched}));
}

TEST(SimulatedNodeTest, NameLongerThanFiftyBytesIsRefused)
{
    SimulatedNode node;
    EXPECT_FALSE(node.SetName(std::string(51, 'x')));
    EXPECT_FALSE(node.SetNameBytes(Bytes(51, 'x')));
    EXPECT_EQ(node.Name().size(), SimulatedNode::kDefaultName.size());
}

TEST(SimulatedNodeTest, NameReadFailsUntilHealed)
{
    SimulatedNode node;
    node.SetNameReadFailing(true);
    std::array<BYTE, 50> buffer{};
    LONG copied = 0;
    EXPECT_NE(node.ReadName(buffer.data(), 50, copied), 0);
    EXPECT_EQ(buffer[0], 0);
    node.SetNameReadFailing(false);
    EXPECT_EQ(node.ReadName(buffer.data(), 50, copied), 0);
    EXPECT_EQ(buffer[0], 'Z');
}

struct ResetCase {
    WORD code;
    LONG zeroedCounter; // -1: none
};

void PrintTo(const ResetCase& c, std::ostream* out) { *out << "code " << c.code; }

class SimulatedNodeResetTest : public testing::TestWithParam<ResetCase> {};

TEST_P(SimulatedNodeResetTest, ResetCodeZeroesOnlyItsCounter)
{
    const ResetCase& c = GetParam();
    SimulatedNode node;
    const Bytes before{0x12, 0x34};
    for (LONG counter : {53, 47, 52, 46})
        node.SetValue(counter, before);
    const BYTE code[] = {static_cast<BYTE>(c.code >> 8), static_cast<BYTE>(c.code)};
    ASSERT_EQ(node.Write(45, code, 2), 0);
    EXPECT_EQ(node.Value(45), Bytes(code, code + 2));
    for (LONG counter : {53, 47, 52, 46})
        EXPECT_EQ(node.Value(counter), (counter == c.zeroedCounter ? Bytes{0, 0} : before)) << "NV " << counter;
}

INSTANTIATE_TEST_SUITE_P(, SimulatedNodeResetTest,
                         testing::Values(ResetCase{11, 53}, ResetCase{12, 47}, ResetCase{13, 52}, ResetCase{14, 46},
                                         ResetCase{0, -1}, ResetCase{15, -1}, ResetCase{0x010B, -1}));

TEST(SimulatedNodeTest, ResetNeedsAnAcceptedWrite)
{
    SimulatedNode node;
    const BYTE code[] = {0x00, 0x0B};
    node.SetValue(45, code);
    EXPECT_EQ(node.Value(53), (Bytes{0x01, 0x2C})) << "setting the value is not a command";
    node.SetWriteFailing(45, true);
    EXPECT_NE(node.Write(45, code, 2), 0);
    EXPECT_EQ(node.Value(53), (Bytes{0x01, 0x2C}));
}

unsigned Word(const SimulatedNode& node, LONG nv) { return node.Value(nv)[0] << 8 | node.Value(nv)[1]; }

void ExpectInRange(const SimulatedNode& node)
{
    for (LONG nv = 0; nv < SimulatedNode::kNvCount; ++nv)
        ASSERT_EQ(node.Value(nv).size(), SimulatedNode::DefaultSize(nv)) << "NV " << nv;
    for (LONG state : {4, 5, 10, 11})
        ASSERT_LE(node.Value(state)[0], 1) << "NV " << state;
    EXPECT_EQ(node.Value(4), node.Value(10));
    EXPECT_EQ(node.Value(5), node.Value(11));
    for (LONG level : {22, 26, 30, 31, 32, 33})
        ASSERT_LE(node.Value(level)[0], 200) << "NV " << level;
    for (LONG lux : {58, 59})
        ASSERT_LE(Word(node, lux), 2000u) << "NV " << lux;
    for (LONG vav : {56, 57}) {
        unsigned state = Word(node, vav);
        ASSERT_TRUE(state == 0x0000 || state == 0xC801) << "NV " << vav;
    }
    ASSERT_LE(Word(node, 0), Word(node, 1));
    ASSERT_LE(Word(node, 2), Word(node, 3));
}

TEST(SimulatedNodeTest, AdvanceKeepsValuesInRangeAndMovesThem)
{
    SimulatedNode node;
    std::mt19937 random(42);
    std::set<BYTE> occupancySeen;
    std::set<unsigned> luxSeen;
    unsigned runHours = Word(node, 53);
    for (int step = 0; step < 3 * 3600 / 2; ++step) {
        node.Advance(2000, random);
        ExpectInRange(node);
        if (HasFatalFailure())
            return;
        ASSERT_GE(Word(node, 53), runHours);
        runHours = Word(node, 53);
        occupancySeen.insert(node.Value(4)[0]);
        luxSeen.insert(Word(node, 58));
    }
    EXPECT_EQ(occupancySeen.size(), 2u);
    EXPECT_GT(luxSeen.size(), 10u);
    EXPECT_GT(runHours, 0x012Cu);
}

TEST(SimulatedNodeTest, AdvanceWorksInWholeSecondsAndRepeatsForASeed)
{
    SimulatedNode pieces;
    SimulatedNode whole;
    SimulatedNode fresh;
    std::mt19937 randomPieces(7);
    std::mt19937 randomWhole(7);

    pieces.Advance(999, randomPieces);
    for (LONG nv = 0; nv < SimulatedNode::kNvCount; ++nv)
        ASSERT_EQ(pieces.Value(nv), fresh.Value(nv)) << "nothing moves before a whole second";

    for (int i = 0; i < 100; ++i)
        pieces.Advance(301, randomPieces);
    whole.Advance(999 + 30100, randomWhole);
    for (LONG nv = 0; nv < SimulatedNode::kNvCount; ++nv)
        EXPECT_EQ(pieces.Value(nv), whole.Value(nv)) << "NV " << nv;
}

TEST(SimulatedNodeTest, EmptyZoneCountsDownThenDarkensAndClosesItsVav)
{
    SimulatedNode node;
    const BYTE unoccupied[] = {0x01};
    const BYTE oneSecond[] = {0x00, 0x0A};
    const BYTE tenSeconds[] = {0x00, 0x64};
    node.SetValue(4, unoccupied);
    node.SetValue(12, oneSecond);
    node.SetValue(13, oneSecond);
    node.SetValue(41, tenSeconds);
    std::mt19937 random(1); // with this seed no one enters zone 1 in the first minute

    node.Advance(1000, random);
    EXPECT_EQ(Word(node, 0), 0x0BB8u - 10);
    EXPECT_EQ(Word(node, 12), 0u);
    EXPECT_EQ(node.Value(30)[0], 0xA0 - 4);
    EXPECT_EQ(Word(node, 57), 0xC801u);

    node.Advance(60000, random);
    ASSERT_EQ(node.Value(4)[0], 1);
    EXPECT_EQ(Word(node, 0), 0x0BB8u - 610);
    for (LONG level : {30, 32, 26})
        EXPECT_EQ(node.Value(level)[0], 0) << "NV " << level;
    EXPECT_EQ(Word(node, 57), 0x0000u);
}

} // namespace
