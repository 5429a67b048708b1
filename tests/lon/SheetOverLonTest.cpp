// The sheet's pages on a node reached over LON/IP behave as on the built-in simulated node: the
// same script gives the same trace (reads, writes, texts, message boxes, dumps), apart from the
// backend's own "lon" events. The node is served from this process on loopback.
#include "host/lon/LonNode.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/script/TraceLonObserver.h"
#include "host/simulator/SimulatedNode.h"
#include "host/simulator/SimulatorState.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/support/SheetScriptRunner.h"
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs script on the linked plug-in with node behind the client site; returns the trace lines.
Lines RunScript(const std::string& script, Node& node, SimulatedNode* simulated, lon::LonNode* network)
{
    SheetScriptRunner runner(node, simulated);
    TraceLonObserver networkObserver(runner.Trace());
    if (network)
        network->SetObserver(&networkObserver);
    EXPECT_TRUE(runner.Run(script)) << runner.Error();
    if (network)
        network->SetObserver(nullptr);
    return runner.Lines();
}

bool IsEvent(const std::string& line, const std::string& event)
{
    return line.find("\"ev\":\"" + event + "\"") != std::string::npos;
}

Lines Without(const Lines& lines, const std::string& event)
{
    Lines kept;
    for (const std::string& line : lines)
        if (!IsEvent(line, event))
            kept.push_back(line);
    return kept;
}

std::size_t Count(const Lines& lines, const std::string& event)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return IsEvent(line, event); }));
}

// A simulated room controller commissioned as node 10 of subnet, served from this process with
// its values standing still, and the host's LonNode for it.
class NetworkNode {
public:
    explicit NetworkNode(std::uint8_t subnet)
        : m_stateFile(WriteState(subnet)), m_simulator(Options(subnet, m_stateFile)),
          m_transport(loopback::Host(subnet), lon::UdpTransport::Options{false}),
          m_client(m_transport, m_clock, loopback::HostAddress(subnet)),
          m_node(m_client, m_clock, lon::NodeAddress::Derived(lon::Domain::Loopback(), subnet, 10).value(),
                 std::string(SimulatedNode::kDefaultName))
    {
        EXPECT_TRUE(m_transport.Ready()) << m_transport.Error();
    }
    ~NetworkNode() { std::remove(m_stateFile.c_str()); }

    bool Ready() const { return m_simulator.Opened() && m_transport.Ready(); }
    lon::LonNode& Node() { return m_node; }

private:
    static std::string WriteState(std::uint8_t subnet)
    {
        const std::string path = ::testing::TempDir() + "zr3-sheet-over-lon-" + std::to_string(subnet);
        lon::SimulatorState::Nodes nodes;
        nodes[lon::SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), 0)] =
            lon::SimulatedLonNode::Config{lon::LonAddress{lon::Domain::Loopback(), subnet, 10}, true, std::nullopt};
        const auto stateSaved = lon::SimulatorState::Save(path, nodes);
        EXPECT_TRUE(stateSaved) << stateSaved.Error();
        return path;
    }

    static lon::SimulatorOptions Options(std::uint8_t subnet, const std::string& stateFile)
    {
        lon::SimulatorOptions options = QuietRooms(subnet);
        options.stateFile = stateFile;
        return options;
    }

    std::string m_stateFile;
    LoopbackSimulator m_simulator;
    lon::SteadyClock m_clock;
    lon::UdpTransport m_transport;
    lon::LonClient m_client;
    lon::LonNode m_node;
};

struct PageScript {
    const char* name;
    std::uint8_t subnet;
    std::string script;
    std::size_t writes; // at least this many writes, so that the script is known to write
    bool refusal;       // a refused entry's message box is expected
};

void PrintTo(const PageScript& page, std::ostream* out) { *out << page.name; }

// Each page: shown, a tick, "Write" with its read-back, a refused entry where the page has
// fields to write, and on the zone pages a flag check box (a read-modify-write of NV 40).
const PageScript kPages[] = {
    {"NodeInformation", loopback::OwnSubnet(), "open\ndump\nexit\n", 0, false},
    {"Movementdetector", loopback::OwnSubnet(),
     "open\ntab \"Movementdetector\"\ndump\nwait 2000\ntype 202 \"600\"\ntype 204 \"abc\"\nclick 210\ndump\nexit\n", 3,
     true},
    {"Lux", loopback::OwnSubnet(), "open\ntab \"Lux\"\ndump\nwait 4000\ndump\nexit\n", 0, false},
    {"Zone1", loopback::OwnSubnet(),
     "open\ntab \"Zone 1\"\nwait 2000\ntype 225 \"2.7\"\ntype 217 \"130\"\ncheck 208 0\nclick 224\nwait 2000\ndump\n"
     "exit\n",
     6, true},
    {"Zone2", loopback::OwnSubnet(),
     "open\ntab \"Zone 2\"\ncheck 238 1\ntype 239 \"5\"\nclick 210\nwait 2000\ndump\nexit\n", 7, false},
    {"Common", loopback::OwnSubnet(),
     "open\ntab \"Common\"\ntype 247 \"45\"\nclick 224\nclick 239\nwait 2000\ndump\nexit\n", 3, false},
    {"ManualControl", loopback::OwnSubnet(),
     "open\ntab \"Manual control\"\ntype 224 \"-5\"\ntype 233 \"1,5\"\nclick 210\nwait 2000\ndump\nexit\n", 3, true},
};

class SheetOverLon : public ::testing::TestWithParam<PageScript> {};

TEST_P(SheetOverLon, GivesTheSameTraceAsTheBuiltInNode)
{
    const PageScript& page = GetParam();
    NetworkNode network(page.subnet);
    ASSERT_TRUE(network.Ready());
    SimulatedNode builtIn;

    const Lines expected = RunScript(page.script, builtIn, &builtIn, nullptr);
    const Lines overLon = RunScript(page.script, network.Node(), nullptr, &network.Node());

    EXPECT_EQ(Without(overLon, "lon"), expected);
    EXPECT_GE(Count(expected, "write"), page.writes);
    EXPECT_EQ(Count(expected, "msgbox") > 0, page.refusal);
    EXPECT_GE(Count(overLon, "lon"), Count(expected, "read")) << "every read is a transaction on the network";
}

INSTANTIATE_TEST_SUITE_P(, SheetOverLon, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
