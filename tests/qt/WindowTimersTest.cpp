// The windowed system's timers on a fake clock: the QTimers only carry the waits that the
// schedule asks for, so a block is played by moving the fake clock.
#include "qt/WindowTimers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

class WindowTimersTest : public testing::Test {
protected:
    WindowTimersTest() { window.visible = true; }

    std::int64_t now = 0;
    std::vector<std::int64_t> delivered;
    int remainingAtFirstTick = -1;
    Window window{WindowKind::Dialog, 0, "", DialogUnitRect{}, 0, 0};
    WindowTimers timers{[this](Window& w, UINT_PTR id) {
                            delivered.push_back(now);
                            if (delivered.size() == 1)
                                remainingAtFirstTick = timers.RemainingMs(w, id);
                        },
                        [this] { return now; }};
};

TEST_F(WindowTimersTest, ATickHeldUpByABlockFiresOnceAndTheNextKeepsTheOriginalSchedule)
{
    timers.Start(window, 1, 100);
    now = 250; // the thread was blocked past the due times 100 and 200
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.empty(); }, 5000));
    EXPECT_EQ(delivered, std::vector<std::int64_t>{250});
    // Next due at 300 on the original schedule, not at 350.
    EXPECT_GE(remainingAtFirstTick, 0);
    EXPECT_LE(remainingAtFirstTick, 50);
}

} // namespace
