// Window timers on the headless window system: when ticks fire, several timers on one window,
// KillTimer, hidden and destroyed windows, and what a block (Sleep) does to the schedule.
#include "platform/ui/CWnd.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Tick {
    std::int64_t t;
    UINT_PTR id;
    bool operator==(const Tick&) const = default;
};

void PrintTo(const Tick& tick, std::ostream* os) { *os << "{" << tick.t << ", " << tick.id << "}"; }

// A visible top-level window that records each tick it gets.
class TickingWindow : public CWnd {
public:
    explicit TickingWindow(const HeadlessWindowSystem& system) : m_system(system)
    {
        AdoptTopLevel(std::make_unique<Window>(WindowKind::Dialog, 0, "", DialogUnitRect{}, 0, 0));
        ShowWindow(SW_SHOW);
    }

    void OnTimer(UINT_PTR id) { ticks.push_back({m_system.Now(), id}); }

    std::vector<Tick> ticks;

private:
    const HeadlessWindowSystem& m_system;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickingWindow, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class HeadlessTimerTest : public testing::Test {
protected:
    HeadlessTimerTest() { SetWindowSystem(&system); }
    ~HeadlessTimerTest() override { SetWindowSystem(nullptr); }

    HeadlessWindowSystem system;
};

struct ScheduleCase {
    const char* name;
    std::int64_t setAt;
    UINT period;
    std::int64_t until;
    std::vector<std::int64_t> fireTimes;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class HeadlessTimerScheduleTest : public HeadlessTimerTest, public testing::WithParamInterface<ScheduleCase> {};

TEST_P(HeadlessTimerScheduleTest, FiresAtWholePeriodsAfterItWasSet)
{
    const ScheduleCase& c = GetParam();
    TickingWindow window(system);
    system.AdvanceClock(c.setAt);
    window.SetTimer(1, c.period, nullptr);
    system.AdvanceClock(c.until - c.setAt);
    std::vector<Tick> expected;
    for (std::int64_t t : c.fireTimes)
        expected.push_back({t, 1});
    EXPECT_EQ(window.ticks, expected);
    EXPECT_EQ(system.Now(), c.until);
}

INSTANTIATE_TEST_SUITE_P(, HeadlessTimerScheduleTest,
                         testing::Values(ScheduleCase{"AtZero", 0, 2000, 7000, {2000, 4000, 6000}},
                                         ScheduleCase{"Later", 300, 2000, 6300, {2300, 4300, 6300}},
                                         ScheduleCase{"BeforeTheFirstTick", 0, 2000, 1999, {}},
                                         ScheduleCase{"ZeroPeriodIsOneMillisecond", 10, 0, 13, {11, 12, 13}}),
                         [](const testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

TEST_F(HeadlessTimerTest, SmallStepsOfTheClockFireTheTicksOfOneLargeStep)
{
    TickingWindow window(system);
    window.SetTimer(1, 700, nullptr);
    for (int step = 0; step < 30; ++step)
        system.AdvanceClock(100);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{700, 1}, {1400, 1}, {2100, 1}, {2800, 1}}));
}

TEST_F(HeadlessTimerTest, SeveralTimersOfOneWindowFireInTimeOrderAndInSettingOrderWhenDueTogether)
{
    TickingWindow window(system);
    window.SetTimer(1, 1000, nullptr);
    window.SetTimer(2, 500, nullptr);
    system.AdvanceClock(2000);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{500, 2}, {1000, 1}, {1000, 2}, {1500, 2}, {2000, 1}, {2000, 2}}));
}

TEST_F(HeadlessTimerTest, SettingATimerAgainRestartsItsScheduleFromNow)
{
    TickingWindow window(system);
    window.SetTimer(1, 2000, nullptr);
    system.AdvanceClock(1500);
    window.SetTimer(1, 2000, nullptr);
    system.AdvanceClock(4000);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{3500, 1}, {5500, 1}}));
    EXPECT_EQ(system.ActiveTimerCount(), 1u);
}

TEST_F(HeadlessTimerTest, KillTimerStopsOnlyThatTimer)
{
    TickingWindow window(system);
    window.SetTimer(1, 1000, nullptr);
    window.SetTimer(2, 1000, nullptr);
    system.AdvanceClock(1000);
    window.KillTimer(1);
    system.AdvanceClock(2000);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{1000, 1}, {1000, 2}, {2000, 2}, {3000, 2}}));
    EXPECT_FALSE(system.HasTimer(*window.m_hWnd, 1));
    EXPECT_TRUE(system.HasTimer(*window.m_hWnd, 2));
}

TEST_F(HeadlessTimerTest, TimersOfOneWindowLeaveThoseOfAnotherAlone)
{
    TickingWindow first(system);
    TickingWindow second(system);
    first.SetTimer(1, 1000, nullptr);
    second.SetTimer(1, 1500, nullptr);
    system.AdvanceClock(1000);
    first.KillTimer(1);
    system.AdvanceClock(2000);
    EXPECT_EQ(first.ticks, (std::vector<Tick>{{1000, 1}}));
    EXPECT_EQ(second.ticks, (std::vector<Tick>{{1500, 1}, {3000, 1}}));
}

TEST_F(HeadlessTimerTest, AHiddenWindowGetsNoTicksAndGetsThemAgainOnTheOriginalScheduleWhenShown)
{
    TickingWindow window(system);
    window.SetTimer(1, 2000, nullptr);
    system.AdvanceClock(2500);
    window.ShowWindow(SW_HIDE);
    system.AdvanceClock(2500);
    window.ShowWindow(SW_SHOW);
    system.AdvanceClock(3000);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{2000, 1}, {6000, 1}, {8000, 1}}));
}

TEST_F(HeadlessTimerTest, DestroyingTheWindowEndsItsTimers)
{
    TickingWindow window(system);
    window.SetTimer(1, 1000, nullptr);
    window.SetTimer(2, 1500, nullptr);
    system.AdvanceClock(1000);
    window.DestroyWindow();
    EXPECT_EQ(system.ActiveTimerCount(), 0u);
    system.AdvanceClock(5000);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{1000, 1}}));
}

TEST_F(HeadlessTimerTest, SleepFiresNoTick)
{
    TickingWindow window(system);
    window.SetTimer(1, 1000, nullptr);
    system.Sleep(5000);
    EXPECT_TRUE(window.ticks.empty());
    EXPECT_EQ(system.Now(), 5000);
}

// A timer set at 0 with a period of 2000 ms; the clock is blocked from blockFrom to blockTo.
struct BlockCase {
    const char* name;
    std::int64_t blockFrom;
    std::int64_t blockTo;
    std::vector<std::int64_t> fireTimes; // up to 11000
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class HeadlessTimerAfterBlockTest : public HeadlessTimerTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(HeadlessTimerAfterBlockTest, DeliversOnePendingTickThenKeepsTheOriginalSchedule)
{
    const BlockCase& c = GetParam();
    TickingWindow window(system);
    window.SetTimer(1, 2000, nullptr);
    system.AdvanceClock(c.blockFrom);
    system.Sleep(static_cast<DWORD>(c.blockTo - c.blockFrom));
    system.AdvanceClock(11000 - c.blockTo);
    std::vector<Tick> expected;
    for (std::int64_t t : c.fireTimes)
        expected.push_back({t, 1});
    EXPECT_EQ(window.ticks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    , HeadlessTimerAfterBlockTest,
    testing::Values(BlockCase{"ShorterThanAPeriodMissesNothing", 2500, 3500, {2000, 4000, 6000, 8000, 10000}},
                    BlockCase{"OverOneDueTime", 1000, 2500, {2500, 4000, 6000, 8000, 10000}},
                    BlockCase{"OverTwoDueTimes", 0, 5000, {5000, 6000, 8000, 10000}},
                    BlockCase{"EndingOnADueTime", 1000, 6000, {6000, 8000, 10000}},
                    BlockCase{"OverManyDueTimes", 100, 9999, {9999, 10000}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST_F(HeadlessTimerTest, AfterABlockEachTimerDeliversOnePendingTickInTheOrderTheyFellDue)
{
    TickingWindow window(system);
    window.SetTimer(1, 800, nullptr);
    window.SetTimer(2, 300, nullptr);
    system.Sleep(1000);
    system.AdvanceClock(650);
    EXPECT_EQ(window.ticks, (std::vector<Tick>{{1000, 2}, {1000, 1}, {1200, 2}, {1500, 2}, {1600, 1}}));
}

} // namespace
