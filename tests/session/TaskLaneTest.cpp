// The task lane of the session's executor: the work posted runs in order, WaitIdle returns only
// after the piece under way has ended, and the lane runs what was posted before it ends.
#include "host/session/TaskLane.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPieces = 200;

TEST(TaskLane, RunsThePiecesInTheOrderPostedAndIsIdleOnlyAfterTheLast)
{
    TaskLane lane;
    std::vector<int> ran; // written by the lane, read here after WaitIdle
    for (int i = 0; i < kPieces; ++i)
        lane.Post([&ran, i] { ran.push_back(i); });
    lane.WaitIdle();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kPieces));
    for (int i = 0; i < kPieces; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(TaskLane, RunsWhatWasPostedBeforeItEnds)
{
    auto ran = std::make_shared<int>(0);
    {
        TaskLane lane;
        for (int i = 0; i < kPieces; ++i)
            lane.Post([ran] { ++*ran; });
    }
    EXPECT_EQ(*ran, kPieces);
}

TEST(TaskLane, IsIdleAtOnceWhenNothingWasPosted)
{
    TaskLane lane;
    lane.WaitIdle();
}

} // namespace
