// TRY's early return: a failure leaves the calling function with its kind and message, and
// nothing after the failing step runs.
#include "platform/base/Expected.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Step and Check append their name before they decide whether to fail, so the failing step is
// itself in the list and a step that never ran is not.
std::vector<std::string> g_steps;

Expected<int> Step(const std::string& name, bool fails)
{
    g_steps.push_back(name);
    if (fails)
        return Unexpected{name + " failed", ErrorKind::NoAnswer};
    return static_cast<int>(name.size());
}

Expected<void> Check(const std::string& name, bool fails)
{
    g_steps.push_back(name);
    if (fails)
        return Unexpected{name + " refused", ErrorKind::Usage};
    return {};
}

// Two steps and a check in a row, each of which may fail.
Expected<int> Steps(bool firstFails, bool checkFails, bool secondFails)
{
    // TRY yields the int on success; on failure Steps returns here, so neither the check nor the
    // second step gets logged.
    const int first = TRY(Step("first", firstFails));
    // Check carries no value, so TRY stands as a statement, and its failure has to pass from an
    // Expected<void> into the Expected<int> that Steps returns.
    TRY(Check("check", checkFails));
    const int second = TRY(Step("second-step", secondFails));
    // "first" has 5 characters and "second-step" has 11, which gives the 16 expected below.
    return first + second;
}

struct TryCase {
    bool firstFails, checkFails, secondFails;
    std::vector<std::string> steps;
    std::string error; // empty: the value 16
    // Compared only when error is set; the success row's kind is not read.
    ErrorKind kind;
};

TEST(Expected, TryReturnsTheFirstFailureAndRunsNothingAfterIt)
{
    const TryCase cases[] = {
        {false, false, false, {"first", "check", "second-step"}, "", ErrorKind::Failed},
        {true, false, false, {"first"}, "first failed", ErrorKind::NoAnswer},
        {false, true, false, {"first", "check"}, "check refused", ErrorKind::Usage},
        {false, false, true, {"first", "check", "second-step"}, "second-step failed", ErrorKind::NoAnswer},
    };
    for (const TryCase& test : cases) {
        // The log is global, so without this a case would also see the steps of the cases before
        // it.
        g_steps.clear();
        const Expected<int> result = Steps(test.firstFails, test.checkFails, test.secondFails);
        EXPECT_EQ(g_steps, test.steps);
        if (test.error.empty()) {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, 16);
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Error(), test.error);
        EXPECT_EQ(result.Kind(), test.kind);
    }
}

TEST(Expected, ExitStatusFollowsTheKind)
{
    EXPECT_EQ(ExitStatusOf(ErrorKind::Usage), 2);
    EXPECT_EQ(ExitStatusOf(ErrorKind::Incomplete), 3);
    for (const ErrorKind kind :
         {ErrorKind::Failed, ErrorKind::NotFound, ErrorKind::Refused, ErrorKind::NoAnswer, ErrorKind::DamagedStore})
        EXPECT_EQ(ExitStatusOf(kind), 1);
}

} // namespace
