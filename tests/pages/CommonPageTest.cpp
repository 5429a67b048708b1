#include "res/CommonPageIds.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PrintedValue.h"

namespace {
namespace common = common_page_ids;

using CommonPageTest = PageFixture;

TEST_F(CommonPageTest, CommonShowsCountersInHoursAndTimesInWholeSeconds)
{
    node.Set(53, "012C");
    node.Set(46, "FFFF");
    node.Set(50, "0096");
    node.Set(51, "000F");
    OpenSheet([&] {
        SelectTab(CommonTab);
        EXPECT_EQ(Text(common::RunHours01Light1), "300");
        EXPECT_EQ(Text(common::RunHours02Light3), "65535");
        EXPECT_EQ(Text(common::TimeBeforeOn), "15");
        EXPECT_EQ(Text(common::TimeBeforeOff), "1");
    });
}

TEST_F(CommonPageTest, CommonFailedCounterReadKeepsItsFieldAndTheOthersAreRefreshed)
{
    OpenSheet([&] {
        SelectTab(CommonTab);
        node.FailReads(47);
        for (LONG nv : {53, 47, 52, 46})
            node.Set(nv, "0007");
        Wait(2000);
        EXPECT_EQ(Text(common::RunHours01Light3), "0");
        EXPECT_EQ(Text(common::RunHours01Light1), "7");
        EXPECT_EQ(Text(common::RunHours02Light1), "7");
        EXPECT_EQ(Text(common::RunHours02Light3), "7");
    });
}

TEST_F(CommonPageTest, CommonWriteSendsNv51BeforeNv50AndReadsNothingBack)
{
    OpenSheet([&] {
        SelectTab(CommonTab);
        Type(common::TimeBeforeOff, "2.5");
        Type(common::TimeBeforeOn, "12");
        const std::size_t mark = Mark();
        Click(common::Write);
        EXPECT_EQ(TrafficSince(mark), (EventLog{"write 51 0019", "write 50 0078"}));
        EXPECT_EQ(Text(common::TimeBeforeOff), "2.5");
        Click(common::Read);
        EXPECT_EQ(Text(common::TimeBeforeOff), "2");
    });
}

TEST_F(CommonPageTest, CommonRefusedTimeIsNotSentAndIsReported)
{
    OpenSheet([&] {
        SelectTab(CommonTab);
        Type(common::TimeBeforeOff, "12abc");
        Type(common::TimeBeforeOn, "0.05");
        const std::size_t mark = Mark();
        Click(common::Write);
        EXPECT_EQ(TrafficSince(mark), (EventLog{"write 50 0000"}));
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].text, "Time on min light before off: \"12abc\" is not a number");
    });
}

struct ResetCase {
    int button;
    const char* code;
};

void PrintTo(const ResetCase& c, std::ostream* out)
{
    *out << "{button " << PrintedValue(c.button) << ", code " << PrintedValue(c.code) << "}";
}

class CommonPageResetTest : public PageFixture, public testing::WithParamInterface<ResetCase> {};

TEST_P(CommonPageResetTest, ShowsWaitWhileSendingTheCodeAndThenZeroWithPauses)
{
    const ResetCase& c = GetParam();
    OpenSheet([&] {
        SelectTab(CommonTab);
        const std::size_t mark = Mark();
        const std::int64_t start = system.Now();
        Click(c.button);
        const std::string button = std::to_string(c.button);
        EXPECT_EQ(AllButReadsSince(mark),
                  (EventLog{"text " + button + " Wait", std::string("write 45 ") + c.code, "sleep 2500",
                            "write 45 0000", "sleep 2500", "text " + button + " Reset"}));
        EXPECT_EQ(system.Now() - start, 5000);
        for (int other : {common::Reset01Light1, common::Reset01Light3, common::Reset02Light1, common::Reset02Light3})
            EXPECT_EQ(Text(other), "Reset");
    });
}

INSTANTIATE_TEST_SUITE_P(, CommonPageResetTest,
                         testing::Values(ResetCase{common::Reset01Light1, "000B"},
                                         ResetCase{common::Reset01Light3, "000C"},
                                         ResetCase{common::Reset02Light1, "000D"},
                                         ResetCase{common::Reset02Light3, "000E"}));

} // namespace
