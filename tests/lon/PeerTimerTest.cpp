// The transmit timer a peer's answers teach.
#include "host/lon/PeerTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

using namespace lon;

const TransactionSettings kSettings{Milliseconds{64}, 3};

std::vector<long long> Waits(const PeerTimer& timer, const TransactionSettings& settings = kSettings,
                             std::optional<Milliseconds> pathTimer = std::nullopt)
{
    std::vector<long long> waits;
    for (int attempt = 0; attempt <= settings.retries; ++attempt)
        waits.push_back(timer.WaitAfter(attempt, settings, pathTimer).count());
    return waits;
}

PeerTimer AnsweredIn(Milliseconds roundTrip, int times = 1)
{
    PeerTimer timer;
    for (int i = 0; i < times; ++i)
        timer.AnsweredFirstSend(roundTrip);
    return timer;
}

TEST(PeerTimerTest, PeerNotHeardFromWaitsTheConfiguredTimerDoubledUpToTheLongest)
{
    const PeerTimer timer;
    EXPECT_EQ(Waits(timer), (std::vector<long long>{64, 128, 256, 512}));
    EXPECT_EQ(timer.Timeout(kSettings), Milliseconds{960});
    EXPECT_EQ(Waits(timer, TransactionSettings{Milliseconds{1000}, 3}),
              (std::vector<long long>{1000, 2000, 3072, 3072}));
    EXPECT_FALSE(timer.Learned());
}

struct Learning {
    const char* name;
    Milliseconds roundTrip;
    int answers;
    Milliseconds timer;
};

class PeerTimerLearningTest : public testing::TestWithParam<Learning> {};

// srtt + 4 * rttvar: three round trips after one answer, little more than one once the round
// trip holds steady; never below 16 ms nor above 3072 ms.
TEST_P(PeerTimerLearningTest, GivesAFewRoundTripsWithinTheTimerCodes)
{
    const Learning& c = GetParam();
    const PeerTimer timer = AnsweredIn(c.roundTrip, c.answers);
    EXPECT_EQ(timer.Learned(), c.timer);
    EXPECT_EQ(Waits(timer), std::vector<long long>(4, c.timer.count())) << "no back-off once timed";
}

INSTANTIATE_TEST_SUITE_P(, PeerTimerLearningTest,
                         testing::Values(Learning{"Quick", Milliseconds{5}, 1, Milliseconds{16}},
                                         Learning{"Zero", Milliseconds{0}, 20, Milliseconds{16}},
                                         Learning{"SlowOnce", Milliseconds{700}, 1, Milliseconds{2100}},
                                         Learning{"SlowSteady", Milliseconds{300}, 20, Milliseconds{303}},
                                         Learning{"TooSlow", Milliseconds{2500}, 1, Milliseconds{3072}}),
                         [](const testing::TestParamInfo<Learning>& info) { return info.param.name; });

// Karn's rule: an answer after a repeat may answer either send, so it times nothing.
TEST(PeerTimerTest, AnswerAfterARepeatLeavesTheLearnedTimer)
{
    PeerTimer timer = AnsweredIn(Milliseconds{5}, 8);
    timer.AnsweredAfterRepeats(Milliseconds{21});
    EXPECT_EQ(timer.Learned(), Milliseconds{16});
    EXPECT_EQ(Waits(timer), (std::vector<long long>{16, 16, 16, 16}));
}

// Not timed yet, answered only after repeats: the round trip is at most the time since the
// first send, so until a first send is answered the peer waits half as much again, the least
// such bound; an unanswered transaction drops it.
TEST(PeerTimerTest, PeerNotTimedYetWaitsLongerThanItsAnswersTook)
{
    PeerTimer timer;
    timer.AnsweredAfterRepeats(Milliseconds{700});
    EXPECT_EQ(Waits(timer), (std::vector<long long>{1050, 1050, 1050, 1050}));
    timer.AnsweredAfterRepeats(Milliseconds{1060});
    EXPECT_EQ(timer.WaitAfter(0, kSettings), Milliseconds{1050});
    EXPECT_FALSE(timer.Learned());
    timer.AnsweredFirstSend(Milliseconds{700});
    EXPECT_EQ(Waits(timer), (std::vector<long long>{2100, 2100, 2100, 2100}));

    PeerTimer unanswered;
    unanswered.AnsweredAfterRepeats(Milliseconds{69});
    EXPECT_EQ(Waits(unanswered), (std::vector<long long>{103, 103, 103, 103}));
    unanswered.Unanswered();
    EXPECT_EQ(Waits(unanswered), (std::vector<long long>{64, 128, 256, 512}));
}

// On a lossy path a transaction's every datagram is lost now and then: the learned timer
// holds. Three unanswered in a row forget it: the peer may now be slower.
TEST(PeerTimerTest, ThreeUnansweredTransactionsInARowForgetTheLearnedTimer)
{
    PeerTimer timer = AnsweredIn(Milliseconds{5}, 8);
    timer.Unanswered();
    timer.Unanswered();
    EXPECT_EQ(Waits(timer), (std::vector<long long>{16, 16, 16, 16}));
    timer.AnsweredAfterRepeats(Milliseconds{21});
    timer.Unanswered();
    timer.Unanswered();
    EXPECT_EQ(timer.Learned(), Milliseconds{16}) << "an answer in between starts the count again";
    timer.Unanswered();
    EXPECT_FALSE(timer.Learned());
    EXPECT_EQ(Waits(timer), (std::vector<long long>{64, 128, 256, 512}));
    timer.AnsweredFirstSend(Milliseconds{5});
    EXPECT_EQ(Waits(timer), (std::vector<long long>{16, 16, 16, 16}));
}

struct PathStart {
    const char* name;
    std::function<void(PeerTimer&)> history;
    std::vector<long long> waits;
};

void PrintTo(const PathStart& c, std::ostream* out) { *out << c.name; }

class PeerTimerPathTest : public testing::TestWithParam<PathStart> {};

// A peer not timed yet, on a path whose timer is 16 ms: repeated at that timer, its answers
// after repeats too, until two transactions in a row go unanswered; then it waits as a peer
// with no path known (doubling from the configured timer, or its bound) until a first send is
// answered. What it shows of itself comes first.
TEST_P(PeerTimerPathTest, PeerNotTimedYetIsTimedByItsPathUntilItProvesSlower)
{
    const PathStart& c = GetParam();
    PeerTimer timer;
    c.history(timer);
    EXPECT_EQ(Waits(timer, kSettings, kShortestTransmitTimer), c.waits);
}

INSTANTIATE_TEST_SUITE_P(, PeerTimerPathTest,
                         testing::Values(PathStart{"NotHeardFrom", [](PeerTimer&) {}, {16, 16, 16, 16}},
                                         PathStart{"AnsweredAfterRepeats",
                                                   [](PeerTimer& t) { t.AnsweredAfterRepeats(Milliseconds{200}); },
                                                   {16, 16, 16, 16}},
                                         PathStart{
                                             "OnceUnanswered", [](PeerTimer& t) { t.Unanswered(); }, {16, 16, 16, 16}},
                                         PathStart{"TwiceUnanswered",
                                                   [](PeerTimer& t) {
                                                       t.Unanswered();
                                                       t.Unanswered();
                                                   },
                                                   {64, 128, 256, 512}},
                                         PathStart{"TwiceUnansweredThenAnsweredAfterRepeats",
                                                   [](PeerTimer& t) {
                                                       t.Unanswered();
                                                       t.Unanswered();
                                                       t.AnsweredAfterRepeats(Milliseconds{700});
                                                   },
                                                   {1050, 1050, 1050, 1050}},
                                         PathStart{"TimedKeepsItsTimerThroughTwoUnanswered",
                                                   [](PeerTimer& t) {
                                                       t.Unanswered();
                                                       t.Unanswered();
                                                       t.AnsweredFirstSend(Milliseconds{300});
                                                       t.Unanswered();
                                                       t.Unanswered();
                                                   },
                                                   {900, 900, 900, 900}},
                                         PathStart{"TimedItself",
                                                   [](PeerTimer& t) {
                                                       for (int i = 0; i < 20; ++i)
                                                           t.AnsweredFirstSend(Milliseconds{300});
                                                   },
                                                   {303, 303, 303, 303}},
                                         PathStart{"TimedThenForgotten",
                                                   [](PeerTimer& t) {
                                                       t.AnsweredFirstSend(Milliseconds{5});
                                                       for (int i = 0; i < 3; ++i)
                                                           t.Unanswered();
                                                   },
                                                   {64, 128, 256, 512}}),
                         [](const testing::TestParamInfo<PathStart>& info) { return info.param.name; });

} // namespace
