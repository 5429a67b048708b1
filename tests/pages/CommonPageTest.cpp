#include "tests/pages/PageFixture.h"
#include "tests/support/ShownValue.h"

namespace {

constexpr int TimeBeforeOff = 247, TimeBeforeOn = 248;
constexpr int ReadButton = 223, WriteButton = 224;

using CommonPageTest = PageFixture;

TEST_F(CommonPageTest, CommonShowsCountersInHoursAndTimesInWholeSeconds)
{
    node.Set(53, "012C");
    node.Set(46, "FFFF");
    node.Set(50, "0096");
    node.Set(51, "000F");
    OpenSheet([&] {
        SelectTab(CommonTab);
        EXPECT_EQ(Text(246), "300");
        EXPECT_EQ(Text(245), "65535");
        EXPECT_EQ(Text(TimeBeforeOn), "15");
        EXPECT_EQ(Text(TimeBeforeOff), "1");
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
        EXPECT_EQ(Text(243), "0");
        EXPECT_EQ(Text(246), "7");
        EXPECT_EQ(Text(244), "7");
        EXPECT_EQ(Text(245), "7");
    });
}

TEST_F(CommonPageTest, CommonWriteSendsNv51BeforeNv50AndReadsNothingBack)
{
    OpenSheet([&] {
        SelectTab(CommonTab);
        Type(TimeBeforeOff, "2.5");
        Type(TimeBeforeOn, "12");
        const std::size_t mark = Mark();
        Click(WriteButton);
        EXPECT_EQ(TrafficSince(mark), (EventLog{"write 51 0019", "write 50 0078"}));
        EXPECT_EQ(Text(TimeBeforeOff), "2.5");
        Click(ReadButton);
        EXPECT_EQ(Text(TimeBeforeOff), "2");
    });
}

TEST_F(CommonPageTest, CommonRefusedTimeIsNotSentAndIsReported)
{
    OpenSheet([&] {
        SelectTab(CommonTab);
        Type(TimeBeforeOff, "12abc");
        Type(TimeBeforeOn, "0.05");
        const std::size_t mark = Mark();
        Click(WriteButton);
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
    *out << "{button " << ShownValue(c.button) << ", code " << ShownValue(c.code) << "}";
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
        for (int other : {239, 240, 241, 242})
            EXPECT_EQ(Text(other), "Reset");
    });
}

INSTANTIATE_TEST_SUITE_P(, CommonPageResetTest,
                         testing::Values(ResetCase{239, "000B"}, ResetCase{240, "000C"}, ResetCase{241, "000D"},
                                         ResetCase{242, "000E"}));

} // namespace
