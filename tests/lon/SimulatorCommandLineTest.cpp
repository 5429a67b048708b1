// zr3-node's command line: what each option sets, and what it refuses as bad usage; where its
// nodes live, and the pin file that presses one node's service pin.
#include "host/simulator/SimulatorCommandLine.h"
#include "host/lon/SteadyClock.h"
#include "host/simulator/PinFile.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace lon;

TEST(SimulatorCommandLineTest, OptionsSetWhatTheySay)
{
    const auto line = SimulatorCommandLine::Parse({"--ip", "127.0.5.20", "--count", "3", "--state", "s.txt", "--reset",
                                                   "--latency", "40", "--loss", "10", "--pin-file", "pins"});
    ASSERT_EQ(line.action, SimulatorCommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.firstIp, (Ipv4{{127, 0, 5, 20}}));
    EXPECT_EQ(line.options.count, 3);
    EXPECT_EQ(line.options.stateFile, "s.txt");
    EXPECT_TRUE(line.options.reset);
    EXPECT_EQ(line.options.latency, Milliseconds{40});
    EXPECT_EQ(line.options.lossPercent, 10);
    EXPECT_EQ(line.pinFile, "pins");
    EXPECT_EQ(SimulatorCommandLine::Parse({"--count", "4096"}).options.count, 4096);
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
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{{"--count", "0"},
                                                                                       {"--count", "4097"},
                                                                                       {"--ip", "nowhere"},
                                                                                       {"--loss", "101"},
                                                                                       {"--state"},
                                                                                       {"--resets"},
                                                                                       {"--pin-file"}}) {
        const auto line = SimulatorCommandLine::Parse(words);
        EXPECT_EQ(line.action, SimulatorCommandLine::Action::UsageError) << words[0];
        EXPECT_FALSE(line.error.empty());
    }
}

// The synopsis names its options apart from their declarations; the option lines come from the
// options the parser takes.
TEST(SimulatorCommandLineTest, SynopsisShowsEveryOption)
{
    const std::string usage = SimulatorCommandLine::Usage();
    const std::string synopsis = usage.substr(0, usage.find("\n\n"));
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0)
            continue;
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        if (option != "--help" && option != "--version") {
            EXPECT_NE(synopsis.find("[" + option), std::string::npos) << option;
        }
    }
}

struct RefusedLine {
    std::vector<std::string> words;
    const char* error;
};

TEST(SimulatorCommandLineTest, ValuesAfterEqualsAndNearestOptions)
{
    const auto line = SimulatorCommandLine::Parse({"--count=3", "--state=s.txt", "--reset"});
    ASSERT_EQ(line.action, SimulatorCommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.count, 3);
    EXPECT_EQ(line.options.stateFile, "s.txt");
    for (const RefusedLine& c : {RefusedLine{{"--reset=yes"}, "'--reset' takes no value; give it alone, without '='"},
                                 RefusedLine{{"--cont", "3"}, "unknown argument --cont; did you mean '--count'?"},
                                 RefusedLine{{"--state="}, "--state needs a file name"},
                                 RefusedLine{{"--count=0"}, "--count needs a number from 1 to 4096"},
                                 RefusedLine{{"extra"}, "unknown argument extra"},
                                 RefusedLine{{"--count", "2", "--count=3"}, "'zr3-node' takes one --count"},
                                 RefusedLine{{"--reset", "--reset"}, "'zr3-node' takes one --reset"}}) {
        const auto refused = SimulatorCommandLine::Parse(c.words);
        EXPECT_EQ(refused.action, SimulatorCommandLine::Action::UsageError) << c.words[0];
        EXPECT_EQ(refused.error, c.error);
    }
}

struct Placed {
    Ipv4 first;
    int index;
    std::optional<Ipv4> ip;
};

// Past x.x.S.254 the nodes go on at x.x.S+1.1, as a /24 would have them.
TEST(SimulatorAddressesTest, NodesRunOnIntoTheNextSubnets)
{
    const Ipv4 first{{127, 0, 98, 200}};
    const Ipv4 last{{127, 0, 255, 250}};
    for (const Placed& c : std::vector<Placed>{
             {first, 0, Ipv4{{127, 0, 98, 200}}},
             {first, 54, Ipv4{{127, 0, 98, 254}}},
             {first, 55, Ipv4{{127, 0, 99, 1}}},
             {first, 99, Ipv4{{127, 0, 99, 45}}},
             {Ipv4{{127, 0, 1, 1}}, 4095, Ipv4{{127, 0, 17, 32}}},
             {last, 4, Ipv4{{127, 0, 255, 254}}},
             {last, 5, std::nullopt},
             {Ipv4{{127, 0, 5, 0}}, 0, std::nullopt},
             {Ipv4{{127, 0, 5, 255}}, 0, std::nullopt},
         })
        EXPECT_EQ(NodeSimulator::FactoryIp(c.first, c.index), c.ip) << c.first.Text() << " + " << c.index;
}

TEST(SimulatorAddressesTest, ThousandsOfNodesHaveNeuronIdsOfTheirOwn)
{
    const Ipv4 first{{127, 0, 0, 10}};
    std::set<NeuronId> ids;
    for (int i = 0; i < NodeSimulator::kMaxCount; ++i)
        ids.insert(SimulatedLonNode::NeuronIdFor(first, i));
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(NodeSimulator::kMaxCount));
    // The first 256 keep the IDs they always had (state files name them).
    EXPECT_EQ(SimulatedLonNode::NeuronIdFor(first, 5), (NeuronId{{0x05, 0x33, 0x00, 0x00, 0x0A, 0x05}}));
}

TEST(SimulatorAddressesTest, NodesThatWouldRunPastTheAddressSpaceAreRefused)
{
    SimulatorOptions options;
    options.firstIp = Ipv4{{127, 0, 255, 200}};
    options.count = 100;
    SteadyClock clock;
    NodeSimulator simulator(options, clock);

    const auto opened = simulator.Open();
    ASSERT_FALSE(opened);
    const std::string& error = opened.Error();
    EXPECT_NE(error.find("100 nodes from 127.0.255.200 run past 127.0.255.254"), std::string::npos) << error;
    EXPECT_NE(error.find("--count"), std::string::npos) << error;
}

// The file names nodes by number or Neuron ID; each look takes it away, so a write presses once.
TEST(PinFileTest, PressesTheNodesItNamesOnce)
{
    TempFolder folder;
    const std::string path = folder.File("pins");
    const std::vector<NeuronId> nodes{SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 0, 10}}, 0),
                                      SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 0, 10}}, 1),
                                      SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 0, 10}}, 2)};
    const PinFile pins(path);
    std::vector<std::string> problems;
    EXPECT_TRUE(pins.TakePresses(nodes, problems).empty());

    std::ofstream(path) << "3\n 05 33 00 00 0A 01 \n\n4\nroom\n";
    EXPECT_EQ(pins.TakePresses(nodes, problems), (std::vector<int>{2, 1}));
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(pins.TakePresses(nodes, problems).empty());
    std::ofstream(path) << "053300000A00\n";
    EXPECT_EQ(pins.TakePresses(nodes, problems), (std::vector<int>{0}));
}

} // namespace
