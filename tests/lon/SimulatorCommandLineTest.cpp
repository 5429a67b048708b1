// zr3-node's command line: what each option sets, and what it refuses as bad usage.
#include "host/lon/node/SimulatorCommandLine.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

TEST(SimulatorCommandLineTest, OptionsSetWhatTheySay)
{
    const auto line = SimulatorCommandLine::Parse(
        {"--ip", "127.0.5.20", "--count", "3", "--state", "s.txt", "--reset", "--latency", "40", "--loss", "10"});
    ASSERT_EQ(line.action, SimulatorCommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.firstIp, (Ipv4{{127, 0, 5, 20}}));
    EXPECT_EQ(line.options.count, 3);
    EXPECT_EQ(line.options.stateFile, "s.txt");
    EXPECT_TRUE(line.options.reset);
    EXPECT_EQ(line.options.latency, Milliseconds{40});
    EXPECT_EQ(line.options.lossPercent, 10);
    EXPECT_FALSE(SimulatorCommandLine::Parse({"--state", "s.txt"}).options.reset);
}

TEST(SimulatorCommandLineTest, HelpTellsOfReset)
{
    EXPECT_EQ(SimulatorCommandLine::Parse({"--help"}).action, SimulatorCommandLine::Action::Help);
    const std::string usage = SimulatorCommandLine::Usage();
    EXPECT_NE(usage.find("[--state FILE [--reset]]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --reset          starts every node factory-new"), std::string::npos) << usage;
}

TEST(SimulatorCommandLineTest, HelpSpellsNeuronIdsAsTheHostDoes)
{
    const std::string usage = SimulatorCommandLine::Usage();
    EXPECT_NE(usage.find("053300000A00"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("05 33"), std::string::npos) << usage;
}

TEST(SimulatorCommandLineTest, BadUsage)
{
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--count", "0"}, {"--count", "101"}, {"--ip", "nowhere"}, {"--loss", "101"}, {"--state"}, {"--resets"}}) {
        const auto line = SimulatorCommandLine::Parse(words);
        EXPECT_EQ(line.action, SimulatorCommandLine::Action::UsageError) << words[0];
        EXPECT_FALSE(line.error.empty());
    }
}

} // namespace
