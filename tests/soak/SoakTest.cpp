// Thousands of timer ticks over a node whose reads and writes fail at random. The default is
// short; ZR3_SOAK_TICKS sets a longer run and ZR3_SOAK_SEED another seed.
#include "FaultSoak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
int FromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

TEST(SoakTest, FieldsWritesAndInterfacesHoldUpUnderRandomFaults)
{
    const int ticks = FromEnvironment("ZR3_SOAK_TICKS", 3000);
    const unsigned seed = static_cast<unsigned>(FromEnvironment("ZR3_SOAK_SEED", 20240611));
    FaultSoak soak(seed);
    const std::vector<std::string> problems = soak.Run(ticks);

    std::string listed;
    for (const std::string& problem : problems)
        listed += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << "seed " << seed << ":" << listed;
    EXPECT_EQ(soak.TicksDone(), ticks);
    EXPECT_GT(soak.WritePresses(), 0);
    EXPECT_GT(soak.Sessions(), 1);
    EXPECT_GT(soak.TextsChecked(), 0);
    EXPECT_GT(soak.FailedTickReads(), 0);
}
} // namespace
