// Reading a site plan: the rows it gives, and every problem at once, each naming its line.
#include "host/network/SitePlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(SitePlanTest, ReadsRowsWithAndWithoutAddresses)
{
    const SitePlan plan = SitePlan::Parse("# floor 2\n"
                                          "name,neuron_id,subnet,node\r\n"
                                          "\n"
                                          "room 2.14,053300000A00,2,14\n"
                                          "\"room 2,15 \"\"east\"\"\", 05 33 00 00 0A 01 ,,\n"
                                          "  # a comment further down\n"
                                          "room-3,053300000A02, 3 , 7");

    ASSERT_THAT(plan.Problems(), IsEmpty());
    ASSERT_EQ(plan.Rows().size(), 3u);
    const SitePlanRow& first = plan.Rows()[0];
    EXPECT_EQ(first.line, 4);
    EXPECT_EQ(first.name, "room 2.14");
    EXPECT_EQ(lon::PlainHex(first.neuronId.bytes), "053300000A00");
    EXPECT_EQ(first.subnet, 2);
    EXPECT_EQ(first.node, 14);
    EXPECT_EQ(plan.Rows()[1].name, "room 2,15 \"east\"");
    EXPECT_EQ(plan.Rows()[1].subnet, std::nullopt);
    EXPECT_EQ(plan.Rows()[1].node, std::nullopt);
    EXPECT_EQ(plan.Rows()[2].subnet, 3);
    EXPECT_EQ(plan.Rows()[2].node, 7);
}

TEST(SitePlanTest, ReadsAPlanSavedWithAByteOrderMark)
{
    const SitePlan plan = SitePlan::Parse("\xEF\xBB\xBFname,neuron_id\r\nhall,053300000A00\r\n");

    ASSERT_THAT(plan.Problems(), IsEmpty());
    ASSERT_EQ(plan.Rows().size(), 1u);
    EXPECT_EQ(plan.Rows()[0].name, "hall");
}

TEST(SitePlanTest, TwoColumnsGiveNoAddresses)
{
    const SitePlan plan = SitePlan::Parse("name,neuron_id\nhall,053300000A00\n");
    ASSERT_THAT(plan.Problems(), IsEmpty());
    ASSERT_EQ(plan.Rows().size(), 1u);
    EXPECT_EQ(plan.Rows()[0].subnet, std::nullopt);
}

// What nodes --csv writes reads back as the same rows, whatever the names hold.
TEST(SitePlanTest, TextReadsBackAsTheSameRows)
{
    std::vector<SitePlanRow> rows{
        {0, "room-1", *lon::NeuronId::Parse("053300000A00"), 2, 14},
        {0, "room 2,15 \"east\"", *lon::NeuronId::Parse("053300000A01"), std::nullopt, std::nullopt},
        {0, " padded ", *lon::NeuronId::Parse("053300000A02"), 255, 127},
        {0, "#3", *lon::NeuronId::Parse("053300000A03"), 1, 1},
    };
    const SitePlan plan = SitePlan::Parse(SitePlan::Text(rows));
    ASSERT_THAT(plan.Problems(), IsEmpty());
    ASSERT_EQ(plan.Rows().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(plan.Rows()[i].name, rows[i].name);
        EXPECT_EQ(plan.Rows()[i].neuronId, rows[i].neuronId);
        EXPECT_EQ(plan.Rows()[i].subnet, rows[i].subnet);
        EXPECT_EQ(plan.Rows()[i].node, rows[i].node);
    }
}

struct PlanProblemCase {
    const char* name;
    const char* text;
    std::vector<std::string> problems;
};

class SitePlanProblemTest : public ::testing::TestWithParam<PlanProblemCase> {};

TEST_P(SitePlanProblemTest, NamesEveryProblemWithItsLine)
{
    const SitePlan plan = SitePlan::Parse(GetParam().text);
    ASSERT_EQ(plan.Problems().size(), GetParam().problems.size()) << ::testing::PrintToString(plan.Problems());
    for (std::size_t i = 0; i < plan.Problems().size(); ++i)
        EXPECT_THAT(plan.Problems()[i], HasSubstr(GetParam().problems[i]));
}

INSTANTIATE_TEST_SUITE_P(
    , SitePlanProblemTest,
    ::testing::Values(
        PlanProblemCase{"Empty", "# nothing\n\n", {"the plan is empty"}},
        PlanProblemCase{"WrongHeader", "neuron_id,name\n", {"line 1: the header must be"}},
        PlanProblemCase{"FieldCount",
                        "name,neuron_id\nhall\nlobby,053300000A00,1\n",
                        {"line 2: 1 field(s) where the header has 2", "line 3: 3 field(s)"}},
        PlanProblemCase{"BadNeuronId", "name,neuron_id\nhall,0533\n", {"line 2: '0533' is not a Neuron ID"}},
        PlanProblemCase{"EmptyName", "name,neuron_id\n,053300000A00\n", {"line 2: a node needs a name"}},
        PlanProblemCase{"NameThatRetitlesTheWindow",
                        "name,neuron_id\n\"\x1B]0;OWNED\a\x1B[2J\",053300000A00\n",
                        {"line 2: the name '\\x1B]0;OWNED\\x07\\x1B[2J' holds what a terminal cannot show"}},
        PlanProblemCase{"NameLongerThanAStoreTakes",
                        "name,neuron_id\nroom-of-the-building-on-the-corner-of-the-long-street,053300000A00\n",
                        {"line 2: the name 'room-of-the-building-on-the-corner-of-the-long-street' is longer than 50"}},
        PlanProblemCase{"HalfAnAddress",
                        "name,neuron_id,subnet,node\nhall,053300000A00,2,\n",
                        {"line 2: subnet and node go together"}},
        PlanProblemCase{"AddressOutOfRange",
                        "name,neuron_id,subnet,node\nhall,053300000A00,256,1\nlobby,053300000A01,1,128\n",
                        {"line 2: subnet and node go together", "line 3: subnet and node go together"}},
        PlanProblemCase{"OpenQuote", "name,neuron_id\n\"hall,053300000A00\n", {"line 2: a quoted field is not closed"}},
        PlanProblemCase{"Duplicates",
                        "name,neuron_id,subnet,node\n"
                        "Hall,053300000A00,2,10\n"
                        "hall,053300000A01,2,11\n"
                        "lobby,053300000A00,2,10\n"
                        "attic,053300000A03,2,10\n",
                        {"lines 2 and 3 give the same name", "lines 2 and 4 give the same Neuron ID 053300000A00",
                         "lines 2, 4 and 5 give the same address, subnet 2 node 10"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
