// The Common page's run-hour reset blocks the user-interface thread for 5 s. The trace then
// shows one refresh as soon as the block ends, and the refreshes after it on the page's
// original 2-second schedule.
#include "SheetScriptFixture.h"

#include <string>
#include <vector>

namespace {

struct ResetCase {
    const char* name;
    int waitBefore;                      // ms from showing the page to the click on Reset
    int waitAfter;                       // ms let pass after the reset
    std::vector<long long> refreshTimes; // the reads of the first counter (NV 53) after showing
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class RefreshAfterResetTest : public SheetScriptFixture, public ::testing::WithParamInterface<ResetCase> {
protected:
    // The times of the trace's reads of NV 53.
    std::vector<long long> CounterReadTimes() const
    {
        std::vector<long long> times;
        for (const std::string& line : Events("read"))
            if (line.find(R"("nv":53,)") != std::string::npos)
                times.push_back(std::stoll(line.substr(line.find(R"("t":)") + 4)));
        return times;
    }
};

TEST_P(RefreshAfterResetTest, OneRefreshAfterThePauseThenEvery2000MsFromTheOriginalSchedule)
{
    const ResetCase& c = GetParam();
    const std::string script = "open\ntab \"Common\"\nwait " + std::to_string(c.waitBefore) + "\nclick 239\nwait " +
        std::to_string(c.waitAfter) + "\nexit\n";
    ASSERT_TRUE(Run(script)) << m_error;
    ASSERT_EQ(Events("sleep").size(), 2u);
    std::vector<long long> expected{0};
    expected.insert(expected.end(), c.refreshTimes.begin(), c.refreshTimes.end());
    EXPECT_EQ(CounterReadTimes(), expected);
}

INSTANTIATE_TEST_SUITE_P(, RefreshAfterResetTest,
                         ::testing::Values(ResetCase{"AtOnce", 0, 6000, {5000, 6000, 8000, 10000}},
                                           ResetCase{"BeforeTheFirstTick", 1500, 4500, {6500, 8000, 10000}},
                                           ResetCase{"AfterTheFirstTick", 2500, 3500, {2000, 7500, 8000, 10000}}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return info.param.name; });

} // namespace
