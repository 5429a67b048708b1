// When the profile commands try a failed node call again: at once while the node answers its
// other calls, after a pause otherwise.
#include "host/profile/RetryingNode.h"
#include "interfaces/NodeCallResult.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

namespace {

constexpr LONG kOk = 0;
constexpr LONG kNoAnswer = NodeCallResult::NoAnswer;
constexpr LONG kRefused = NodeCallResult::Refused;

// Gives the results it was handed, one a call, then 0.
class ScriptedNode final : public Node {
public:
    LONG Read(LONG, BYTE*, LONG, LONG& copied) override
    {
        copied = 0;
        return Next();
    }
    LONG Write(LONG, const BYTE*, LONG) override { return Next(); }
    // Takes nothing from the script and is not counted, so results and calls concern Read and
    // Write alone.
    LONG ReadName(BYTE*, LONG, LONG& copied) override
    {
        copied = 0;
        return 0;
    }

    std::deque<LONG> results;
    int calls = 0;

private:
    LONG Next()
    {
        // Counted before the script is looked at, so attempts made after it has run out still show
        // up in calls.
        ++calls;
        if (results.empty())
            return kOk;
        const LONG result = results.front();
        results.pop_front();
        return result;
    }
};

struct RetryCase {
    const char* name;
    std::vector<LONG> before; // the results of the calls before, each a call of its own
    std::vector<LONG> call;   // the results the call meets, one an attempt
    LONG result;
    int attempts;
    int pauses;
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.name; }

class RetryingNodeTest : public testing::TestWithParam<RetryCase> {};

TEST_P(RetryingNodeTest, TriesAgainAtOnceOnlyWhileTheNodeAnswers)
{
    const RetryCase& c = GetParam();
    ScriptedNode scripted;
    int pauses = 0;
    RetryPolicy policy;
    // Counting replaces waiting, so the test takes no real time. The lambda refers to pauses,
    // which is declared before node and so outlives it.
    policy.wait = [&pauses](std::chrono::milliseconds) { ++pauses; };
    RetryingNode node(scripted, policy);
    BYTE buffer[4] = {};
    LONG copied = 0;
    for (LONG result : c.before) {
        // Seven equal results outlast the retries of one call; if the script ran out, the 0 that
        // follows would make a silent node look like an answering one.
        scripted.results = {result, result, result, result, result, result, result};
        node.Read(1, buffer, 4, copied);
    }
    // Replaces whatever the earlier calls left over. The counters restart too, but node stays the
    // same object, so what it learned from those reads carries over to the write.
    scripted.results.assign(c.call.begin(), c.call.end());
    scripted.calls = 0;
    pauses = 0;
    const BYTE value[] = {1};
    EXPECT_EQ(node.Write(1, value, 1), c.result);
    EXPECT_EQ(scripted.calls, c.attempts);
    EXPECT_EQ(pauses, c.pauses);
}

// Attempts less one gives the retries, and pauses says how many of them waited.
// AnsweringNodeFallsSilent has 6 attempts, so 5 retries: 3 at once, then 2 after a pause. A node
// not heard yet gets 1 at once and 2 paused, a silent one only the 2 paused. The case name becomes
// the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , RetryingNodeTest,
    testing::Values(RetryCase{"AnsweringNodeLosesATransaction", {kOk}, {kNoAnswer, kOk}, kOk, 2, 0},
                    RetryCase{"AnsweringNodeLosesThree", {kOk}, {kNoAnswer, kNoAnswer, kNoAnswer, kOk}, kOk, 4, 0},
                    RetryCase{"AnsweringNodeFallsSilent", {kOk}, std::vector<LONG>(6, kNoAnswer), kNoAnswer, 6, 2},
                    RetryCase{"RefusingNodeAnswers", {kRefused}, {kNoAnswer, kOk}, kOk, 2, 0},
                    RetryCase{"NodeNotHeardYet", {}, {kNoAnswer, kOk}, kOk, 2, 0},
                    RetryCase{
                        "NodeNotHeardYetIsSilent", {}, {kNoAnswer, kNoAnswer, kNoAnswer, kNoAnswer}, kNoAnswer, 4, 2},
                    RetryCase{"SilentNode", {kNoAnswer}, {kNoAnswer, kNoAnswer, kNoAnswer}, kNoAnswer, 3, 2},
                    RetryCase{"RefusalIsNotRepeated", {kOk}, {kRefused}, kRefused, 1, 0}),
    [](const testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

} // namespace
