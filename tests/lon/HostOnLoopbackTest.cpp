// zr3-host's network commands end to end: the real binary on loopback against simulated room
// controllers served from this process, each test on its own subnet (LonStoreSubnets.h).
#include "host/NodeVariables.h"
#include "host/SimulatedNode.h"
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/lon/node/SimulatorState.h"
#include "host/writelog/WriteLog.h"
#include "tests/lon/LonStoreSubnets.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/ShownValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;

lon::NeuronId NeuronIdOf(std::uint8_t subnet, int index = 0)
{
    return lon::SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), index);
}

std::string NeuronIdText(std::uint8_t subnet, int index = 0) { return lon::PlainHex(NeuronIdOf(subnet, index).bytes); }

lon::SimulatorOptions Unconfigured(std::uint8_t subnet, int count = 1)
{
    lon::SimulatorOptions options;
    options.firstIp = loopback::Factory(subnet);
    options.count = count;
    options.liveRoom = false;
    options.servicePinOnStart = false;
    return options;
}

// The line of out that starts with start; "" when there is none.
std::string Row(const std::string& out, const std::string& start)
{
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

lon::SimulatedLonNode::Config ConfigOf(lon::NodeSimulator& simulator, int index)
{
    lon::SimulatedLonNode::Config config;
    simulator.WithNode(index, [&](lon::SimulatedLonNode& node) { config = node.Configuration(); });
    return config;
}

// A room controller that is not exact, served from a thread of its own at 127.0.S.100: one
// answers update domain and set node mode with their failure codes although it takes them (as
// some devices in the field do), the other takes its address but never moves to it.
class QuirkyNode {
public:
    enum class Quirk { ReportsFailureButComplies, NeverMoves, RefusesItsAddress };

    QuirkyNode(std::uint8_t subnet, Quirk quirk)
        : m_quirk(quirk), m_node(NeuronIdOf(subnet), loopback::Factory(subnet)),
          m_transport(loopback::Factory(subnet), lon::UdpTransport::Options{false})
    {
        EXPECT_TRUE(m_transport.Ready()) << m_transport.Error();
        m_node.SetCurrentIp(m_transport.LocalIp());
        m_thread = std::thread([this] { Serve(); });
    }
    ~QuirkyNode()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Serve()
    {
        while (!m_stop) {
            const auto datagram = m_transport.Receive(lon::Milliseconds{20});
            const auto frame = datagram ? lon::LsUdpFrame::Decode(datagram->bytes) : std::nullopt;
            if (frame && m_quirk == Quirk::RefusesItsAddress && GivesAnAddress(*frame)) {
                m_transport.Send(datagram->from, Refusal(*frame));
                continue;
            }
            auto answer =
                frame ? m_node.Handle(*frame, datagram->from, datagram->viaGroup, m_clock.Now()) : std::nullopt;
            if (!answer)
                continue;
            if (m_quirk == Quirk::ReportsFailureButComplies)
                answer = WithFailureCode(*answer);
            m_transport.Send(datagram->from, *answer);
            std::string error;
            if (m_quirk == Quirk::ReportsFailureButComplies && m_node.WantedIp() != m_transport.LocalIp() &&
                m_transport.Rebind(m_node.WantedIp(), error))
                m_node.SetCurrentIp(m_node.WantedIp());
        }
    }

    static bool GivesAnAddress(const lon::LsUdpFrame& frame)
    {
        return !frame.apdu.empty() &&
            (frame.apdu.front() == lon::Code::UpdateDomain || frame.apdu.front() == lon::Code::SetNodeMode);
    }

    static lon::Bytes Refusal(const lon::LsUdpFrame& request)
    {
        lon::LsUdpFrame reply;
        reply.pduFormat = lon::PduFormat::Spdu;
        reply.pduType = static_cast<std::uint8_t>(lon::SpduType::Response);
        reply.transactionId = request.transactionId;
        reply.source = lon::SourceAddress{};
        reply.apdu = lon::FailureResponse(request.apdu.front());
        return reply.Encode();
    }

    static lon::Bytes WithFailureCode(const lon::Bytes& datagram)
    {
        auto frame = lon::LsUdpFrame::Decode(datagram);
        if (!frame || frame->apdu.empty())
            return datagram;
        const std::uint8_t code = frame->apdu.front();
        if (code != lon::Code::Success(lon::Code::UpdateDomain) && code != lon::Code::Success(lon::Code::SetNodeMode))
            return datagram;
        frame->apdu = {static_cast<std::uint8_t>(code - 0x20)};
        return frame->Encode();
    }

    Quirk m_quirk;
    lon::SimulatedLonNode m_node;
    lon::SteadyClock m_clock;
    lon::UdpTransport m_transport;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A network store, a registry and a script folder of the test's own, and zr3-host run on them.
class HostOnLoopback : public ::testing::Test {
protected:
    // Makes the store's host node 1 of subnet.
    void UseSubnet(std::uint8_t subnet)
    {
        const HostRun run = Host({"lon", "address", "--subnet", std::to_string(subnet)});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("sends from 127.0." + std::to_string(subnet) + ".1"));
    }

    void Register()
    {
        const HostRun run = Host({"register", ZR3_MODULE_PATH});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }

    // Records a node as commissioned without asking the network.
    void Record(const std::string& name, const lon::NeuronId& id, int subnet, int node)
    {
        std::string error;
        auto store = NetworkStore::Open(StoreFile(), error);
        ASSERT_TRUE(store) << error;
        CommissionedNode record{name, id, *lon::ProgramId::Parse("945A52335F36622E"), subnet, node};
        std::string why;
        ASSERT_EQ(store->AddNode(record, why), NetworkStore::Outcome::Done) << why << store->LastError();
    }

    HostRun Host(std::vector<std::string> arguments, const HostStart& start = {})
    {
        arguments.insert(arguments.end(), {"--network", StoreFile(), "--registry", m_folder.File("registry.db")});
        return RunHost(arguments, m_folder.Path(), start);
    }

    std::string StoreFile() const { return m_folder.File("network.db"); }

    std::string Script(const std::string& text)
    {
        const std::string path = m_folder.File("script.zr3");
        std::ofstream(path) << text;
        return path;
    }

    TempFolder m_folder;
};

TEST_F(HostOnLoopback, DiscoverListsTheNodeAndItsPlugIn)
{
    constexpr std::uint8_t kSubnet = lonstore::kDiscoverSubnet;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet));
    ASSERT_TRUE(simulator.Opened());

    const HostRun unregistered = Host({"lon", "discover", "--seconds", "0.3"});
    Register();
    const HostRun broadcast = Host({"lon", "discover", "--seconds", "0.3"});
    const HostRun addressed = Host({"lon", "discover", "--seconds", "0.3", "--to", "127.0.227.100"});

    const auto ours = [](const char* plugIn) {
        return AllOf(HasSubstr("  94 5A 52 33 5F 36 62 2E  127.0.227.100  query ID "), EndsWith(plugIn));
    };
    ASSERT_EQ(unregistered.exitStatus, 0) << unregistered.err;
    EXPECT_THAT(Row(unregistered.out, NeuronIdText(kSubnet)), ours("  none registered")) << unregistered.out;
    ASSERT_EQ(broadcast.exitStatus, 0) << broadcast.err;
    EXPECT_THAT(Row(broadcast.out, NeuronIdText(kSubnet)), ours("  ZR3_6a.so")) << broadcast.out;
    ASSERT_EQ(addressed.exitStatus, 0) << addressed.err;
    EXPECT_THAT(Row(addressed.out, NeuronIdText(kSubnet)), ours("  ZR3_6a.so")) << addressed.out;
}

TEST_F(HostOnLoopback, CommissionThenNodesNvAndWink)
{
    constexpr std::uint8_t kSubnet = lonstore::kCommissionSubnet;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet));
    ASSERT_TRUE(simulator.Opened());

    const HostRun commissioned = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Room 1"});
    ASSERT_EQ(commissioned.exitStatus, 0) << commissioned.err;
    EXPECT_THAT(commissioned.out, HasSubstr("commissioned 'Room 1'"));
    EXPECT_THAT(commissioned.out, HasSubstr("subnet 228 node 2 (127.0.228.2)"));
    EXPECT_EQ(commissioned.err, "");
    const auto config = ConfigOf(*simulator, 0);
    EXPECT_TRUE(config.configured);
    EXPECT_EQ(config.address, (lon::LonAddress{lon::Domain::Loopback(), kSubnet, 2}));

    const HostRun listed = Host({"nodes"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_THAT(listed.out,
                HasSubstr("Room 1  " + NeuronIdText(kSubnet) +
                          "  94 5A 52 33 5F 36 62 2E  228/2"
                          "        127.0.228.2  commissioned\n"));
    const HostRun checked = Host({"nodes", "--check"});
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_THAT(checked.out, HasSubstr("127.0.228.2  commissioned  yes\n"));

    const HostRun fetched = Host({"nv", "room 1", std::to_string(NodeNv::Zone1MaintainedLux)});
    EXPECT_EQ(fetched.exitStatus, 0) << fetched.err;
    EXPECT_EQ(fetched.out, "01F4\n");
    const HostRun updated = Host({"nv", "Room 1", std::to_string(NodeNv::Zone1MaintainedLux), "0258"});
    EXPECT_EQ(updated.exitStatus, 0) << updated.err;
    EXPECT_EQ(updated.out, "0258\n");
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x02, 0x58}));
    });

    const HostRun winked = Host({"wink", "Room 1"});
    EXPECT_EQ(winked.exitStatus, 0) << winked.err;
    EXPECT_THAT(winked.out, HasSubstr("winked 'Room 1' (127.0.228.2)"));
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) { EXPECT_EQ(node.Count().winks, 1u); });
}

// On a network without multicast (the host cannot join the broadcast group) only discovery by
// broadcast needs the group: a node named by its IP is found and commissioned, and every command
// on a commissioned node works.
TEST_F(HostOnLoopback, WithoutMulticastOnlyBroadcastDiscoveryIsRefused)
{
    constexpr std::uint8_t kSubnet = lonstore::kNoMulticastSubnet;
    UseSubnet(kSubnet);
    Register();
    // Node 0 unconfigured, node 1 commissioned as "Room" at node 10.
    const std::string state = m_folder.File("state");
    std::string error;
    ASSERT_TRUE(lon::SimulatorState::Save(
        state, {{NeuronIdOf(kSubnet, 1), {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}},
        error))
        << error;
    Record("Room", NeuronIdOf(kSubnet, 1), kSubnet, 10);
    auto options = Unconfigured(kSubnet, 2);
    options.stateFile = state;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    HostStart noMulticast;
    noMulticast.withoutMulticast = true;
    const std::string factory = loopback::Factory(kSubnet).Text();
    const std::string profile = m_folder.File("room.json");

    const HostRun broadcast = Host({"lon", "discover", "--seconds", "0.2"}, noMulticast);
    EXPECT_EQ(broadcast.exitStatus, 1);
    EXPECT_THAT(
        broadcast.err,
        AllOf(HasSubstr("cannot join the broadcast group 239.192.0.0:2541"), HasSubstr("lon discover --to IP")));
    struct Step {
        std::vector<std::string> words;
        std::string out;
    };
    const std::vector<Step> steps{
        {{"lon", "discover", "--seconds", "0.2", "--to", factory}, NeuronIdText(kSubnet)},
        {{"lon", "commission", NeuronIdText(kSubnet), "--name", "Other", "--to", factory}, "commissioned 'Other'"},
        {{"nodes", "--check"}, "127.0.239.10  commissioned  yes\n"},
        {{"nv", "Room", std::to_string(NodeNv::Zone1MaintainedLux), "0258"}, "0258\n"},
        {{"wink", "Room"}, "winked 'Room'"},
        {{"run", Script("open\ntab \"Zone 1\"\ndump\nexit\n"), "--node", "Room", "--pages"}, "600 Lux"},
        {{"open", "--node", "Room", "--snapshot", m_folder.File("snapshots")}, ""},
        {{"profile", "save", "--node", "Room", profile}, ""},
    };
    for (const Step& step : steps) {
        if (!ZR3_WINDOWED_HOST && step.words.front() == "open")
            continue;
        const HostRun run = Host(step.words, noMulticast);
        EXPECT_EQ(run.exitStatus, 0) << ShownValue(step.words) << ": " << run.err;
        EXPECT_THAT(run.out, HasSubstr(step.out)) << ShownValue(step.words);
    }
    EXPECT_THAT(FileText(profile), HasSubstr("600"));
}

struct NvRefusal {
    const char* name;
    std::uint8_t subnet;
    std::vector<std::string> words; // after "nv Room"
    std::string error;
    std::vector<std::string> logged; // the write log's events, a write's with its result
};

void PrintTo(const NvRefusal& c, std::ostream* out)
{
    *out << "{name " << ShownValue(c.name) << ", subnet " << ShownValue(c.subnet) << ", words " << ShownValue(c.words)
         << ", error " << ShownValue(c.error) << ", logged " << ShownValue(c.logged) << "}";
}

class HostOnLoopbackNv : public HostOnLoopback, public ::testing::WithParamInterface<NvRefusal> {};

// Each row on a node commissioned to 127.0.S.10 by its state file; the value stays as it was.
TEST_P(HostOnLoopbackNv, RefusesWhatTheNodeWouldNotTake)
{
    const std::uint8_t kSubnet = GetParam().subnet;
    UseSubnet(kSubnet);
    const std::string state = m_folder.File("state");
    std::string error;
    ASSERT_TRUE(lon::SimulatorState::Save(
        state, {{NeuronIdOf(kSubnet), {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}},
        error))
        << error;
    auto options = Unconfigured(kSubnet);
    options.stateFile = state;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    Record("Room", NeuronIdOf(kSubnet), kSubnet, 10);
    std::vector<std::string> words{"nv", "Room"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    const LONG nv = std::stoi(words[2]);
    std::vector<BYTE> before;
    if (SimulatedNode::HasNv(nv))
        simulator->WithNode(0, [&](lon::SimulatedLonNode& node) { before = node.Room().Value(nv); });

    const HostRun refused = Host(words);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr(GetParam().error));
    if (SimulatedNode::HasNv(nv))
        simulator->WithNode(0, [&](lon::SimulatedLonNode& node) { EXPECT_EQ(node.Room().Value(nv), before); });
    WriteLogReading log;
    std::string why;
    ASSERT_TRUE(ReadWriteLog(m_folder.File("zr3-host/writes.jsonl"), log, why)) << why;
    std::vector<std::string> logged;
    for (const WriteLogEntry& entry : log.entries) {
        logged.push_back(entry.event + (entry.result.empty() ? "" : " " + entry.result));
        EXPECT_EQ(entry.neuronId, NeuronIdOf(kSubnet).Text());
    }
    EXPECT_EQ(logged, GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackNv,
    ::testing::Values(NvRefusal{"WrongLength",
                                lonstore::kNvRefusalFirstSubnet,
                                {"24", "02"},
                                "NV 24 of 'Room' (127.0.234.10) holds 2 byte(s), not 1; nothing was sent",
                                {}},
                      NvRefusal{"OutputNv",
                                lonstore::kNvRefusalFirstSubnet + 1,
                                {"23", "0258"},
                                "NV 23 of 'Room' (127.0.235.10) cannot be written: the node refused it",
                                {"intent", "write refused"}},
                      NvRefusal{"MissingNv",
                                lonstore::kNvRefusalFirstSubnet + 2,
                                {"300"},
                                "fetching NV 300 of 'Room' (127.0.236.10) failed",
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A node commissioned to 127.0.S.10 by its state file, recorded as "Room 7", with the plug-in
// registered for its program ID.
TEST_F(HostOnLoopback, NvListsTheNodesNvsAndTakesTheirNames)
{
    constexpr std::uint8_t kSubnet = lonstore::kNvByNameSubnet;
    UseSubnet(kSubnet);
    Register();
    const std::string state = m_folder.File("state");
    std::string error;
    ASSERT_TRUE(lon::SimulatorState::Save(
        state, {{NeuronIdOf(kSubnet), {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}},
        error))
        << error;
    auto options = Unconfigured(kSubnet);
    options.stateFile = state;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    Record("Room 7", NeuronIdOf(kSubnet), kSubnet, 10);

    const HostRun listed = Host({"nv", "Room 7"});

    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(Words(Row(listed.out, "INDEX")),
              (std::vector<std::string>{"INDEX", "NAME", "DIRECTION", "HEX", "SHOWN", "PAGE"}));
    const std::vector<std::vector<std::string>> rows{
        {"0", "nvoPir1Countdown", "output", "0BB8", "300", "s", "Movementdetector"},
        {"4", "nvoPir1State", "output", "00", "Occupied", "Movementdetector"},
        {"24", "nviZone1MaintainedLux", "input", "01F4", "500", "Lux", "Zone", "1"},
        {"40", "nviAutoSwitchOnFlags", "input", "000D", "checked,", "checked,", "checked,", "unchecked", "Zone", "1,",
         "Zone", "2"},
        {"42", "nviReserved42", "input", "0000"},
        {"57", "nvoZone1VavState", "output", "C801", "Open", "Zone", "1"},
        {"61", "nviZone2MaxLightLevel", "input", "C8", "100", "%", "Zone", "2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Words(Row(listed.out, row.front() + " ")), row) << listed.out;
    EXPECT_THAT(listed.out, HasSubstr("nviReserved42               input      0000\n")) << "no blanks at the end";
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1 + SimulatedNode::kNvCount);

    const HostRun updated = Host({"nv", "Room 7", "NVIZONE1MAINTAINEDLUX", "02 58"});
    EXPECT_EQ(updated.exitStatus, 0) << updated.err;
    EXPECT_EQ(updated.out, "0258\n");
    const HostRun fetched = Host({"nv", "Room 7", "nviZone1MaintainedLux"});
    EXPECT_EQ(fetched.exitStatus, 0) << fetched.err;
    EXPECT_EQ(fetched.out, "0258\n");
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x02, 0x58}));
    });
}

struct NvArgumentRefusal {
    const char* name;
    std::vector<std::string> words; // after "nv Room"
    std::string error;
};

void PrintTo(const NvArgumentRefusal& c, std::ostream* out)
{
    *out << "{name " << ShownValue(c.name) << ", words " << ShownValue(c.words) << ", error " << ShownValue(c.error)
         << "}";
}

class HostOnLoopbackNvArgument : public HostOnLoopback, public ::testing::WithParamInterface<NvArgumentRefusal> {};

// No node serves the store's address and the host opens no socket: a request sent would end in
// "no answer", so the refusal shows that nothing was sent.
TEST_P(HostOnLoopbackNvArgument, IsRefusedBeforeAnythingIsSent)
{
    UseSubnet(lonstore::kUnknownNameSubnet);
    Register();
    Record("Room", NeuronIdOf(lonstore::kUnknownNameSubnet), lonstore::kUnknownNameSubnet, 10);
    std::vector<std::string> words{"nv", "Room"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());

    const HostRun refused = Host(words);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "zr3-host: " + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackNvArgument,
    ::testing::Values(
        NvArgumentRefusal{"IndexPastTheLast",
                          {"62"},
                          "NV 62 is out of range: 'Room' (program ID 94 5A 52 33 5F 36 62 2E) has NVs 0 to 61. "
                          "Nothing was sent; 'zr3-host nv Room' lists them."},
        NvArgumentRefusal{"IndexFarOut",
                          {"300", "0258"},
                          "NV 300 is out of range: 'Room' (program ID 94 5A 52 33 5F 36 62 2E) has NVs 0 to 61. "
                          "Nothing was sent; 'zr3-host nv Room' lists them."},
        NvArgumentRefusal{"PartOfANameGivesTheNamesItIsPartOf",
                          {"MaintainedLux"},
                          "'Room' has no NV named 'MaintainedLux'. Close names: nviZone1MaintainedLux, "
                          "nviZone2MaintainedLux. Nothing was sent; 'zr3-host nv Room' lists its NVs."},
        NvArgumentRefusal{"MisspeltName",
                          {"nvoLuxSensr1", "0258"},
                          "'Room' has no NV named 'nvoLuxSensr1'. Close names: nvoLuxSensor1, nvoLuxSensor2. "
                          "Nothing was sent; 'zr3-host nv Room' lists its NVs."},
        NvArgumentRefusal{"NameLikeNone",
                          {"bogus"},
                          "'Room' has no NV named 'bogus'. Nothing was sent; 'zr3-host nv Room' lists its NVs."}),
    [](const auto& info) { return std::string(info.param.name); });

// (An index needs none: HostOnLoopbackNv.RefusesWhatTheNodeWouldNotTake/MissingNv sends one.)
TEST_F(HostOnLoopback, NvNamesAndTheListNeedTheNodesPlugIn)
{
    UseSubnet(lonstore::kUnknownNameSubnet);
    Record("Room", NeuronIdOf(lonstore::kUnknownNameSubnet), lonstore::kUnknownNameSubnet, 10);

    const HostRun listed = Host({"nv", "Room"});
    const HostRun named = Host({"nv", "Room", "nviZone1MaintainedLux"});

    for (const HostRun& run : {listed, named}) {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_THAT(run.err,
                    HasSubstr("the NVs of 'Room' have no names here: no plug-in is registered for program "
                              "ID \"94 5A 52 33 5F 36 62 2E\""));
        EXPECT_THAT(run.err, HasSubstr("Or give an NV index: 'zr3-host nv Room INDEX'."));
    }
}

struct SlowNode {
    const char* name;
    std::uint8_t subnet;
    int roundTripMs;
};

void PrintTo(const SlowNode& c, std::ostream* out) { *out << "{name " << ShownValue(c.name) << "}"; }

class HostOnLoopbackSlow : public HostOnLoopback, public ::testing::WithParamInterface<SlowNode> {};

// A node far away (its answers take the round trip) is found, commissioned, checked, read and
// written with the default timer, each command timing it afresh; the timer and retries in the
// store and given for one run are the ones used.
TEST_P(HostOnLoopbackSlow, NodeIsSlowNotDead)
{
    const std::uint8_t kSubnet = GetParam().subnet;
    UseSubnet(kSubnet);
    auto options = Unconfigured(kSubnet);
    options.latency = lon::Milliseconds{GetParam().roundTripMs};
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    const std::string ip = "127.0." + std::to_string(kSubnet) + ".2";
    const std::string nv = std::to_string(NodeNv::Zone1MaintainedLux);

    const HostRun commissioned = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Far"});
    ASSERT_EQ(commissioned.exitStatus, 0) << commissioned.err;
    EXPECT_EQ(commissioned.err, "");
    struct Step {
        std::vector<std::string> words;
        int exitStatus;
        std::string out;
    };
    const std::vector<Step> steps{
        {{"nodes", "--check"}, 0, ip + "  commissioned  yes\n"},
        {{"nv", "Far", nv}, 0, "01F4\n"},
        {{"nv", "Far", nv, "0258"}, 0, "0258\n"},
        {{"wink", "Far"}, 0, "winked 'Far'"},
        {{"lon", "address", "--timeout", "16", "--retries", "0"}, 0, "transmit timer 16 ms, 0 retries"},
        {{"nv", "Far", nv}, 1, ""},
        {{"nodes", "--check"}, 1, ip + "  commissioned  no\n"},
        {{"nv", "Far", nv, "--timeout", "3000"}, 0, "0258\n"},
        {{"lon", "address"}, 0, "transmit timer 16 ms, 0 retries"},
        {{"nv", "Far", nv, "--retries", "8"}, 0, "0258\n"},
    };
    for (const Step& step : steps) {
        const HostRun run = Host(step.words);
        EXPECT_EQ(run.exitStatus, step.exitStatus) << ShownValue(step.words) << ": " << run.err;
        EXPECT_THAT(run.out, HasSubstr(step.out)) << ShownValue(step.words);
    }
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x02, 0x58}));
        EXPECT_EQ(node.Count().winks, 1u);
    });
}

INSTANTIATE_TEST_SUITE_P(, HostOnLoopbackSlow,
                         ::testing::Values(SlowNode{"RoundTrip300ms", lonstore::kSlowSubnet, 300},
                                           SlowNode{"RoundTrip700ms", lonstore::kSlowerSubnet, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostOnLoopback, RefusesTheAddressOrNameInUseAndChangesNothing)
{
    constexpr std::uint8_t kSubnet = lonstore::kInUseSubnet;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet, 2));
    ASSERT_TRUE(simulator.Opened());
    const HostRun first = Host({"lon", "commission", NeuronIdText(kSubnet, 0), "--name", "A", "--node", "10"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const std::string storeBefore = FileText(StoreFile());

    struct Row {
        std::vector<std::string> options;
        const char* error;
    };
    const Row rows[] = {{{"--name", "B", "--node", "10"}, "subnet 229 node 10 is already used by 'A'"},
                        {{"--name", "a", "--node", "11"}, "the name 'A' is already used"},
                        {{"--name", "B", "--node", "1"}, "subnet 229 node 1 is the host's own address"}};
    for (const Row& row : rows) {
        std::vector<std::string> words{"lon", "commission", NeuronIdText(kSubnet, 1)};
        words.insert(words.end(), row.options.begin(), row.options.end());

        const HostRun refused = Host(words);

        EXPECT_EQ(refused.exitStatus, 1) << row.error;
        EXPECT_THAT(refused.err, HasSubstr(row.error));
        EXPECT_EQ(FileText(StoreFile()), storeBefore) << row.error;
        EXPECT_FALSE(ConfigOf(*simulator, 1).configured) << row.error;
        EXPECT_FALSE(ConfigOf(*simulator, 1).address) << row.error;
    }
}

TEST_F(HostOnLoopback, NodeThatReportsFailuresButAnswersAtItsNewAddressIsCommissionedWithAWarning)
{
    constexpr std::uint8_t kSubnet = lonstore::kQuirkySubnet;
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::ReportsFailureButComplies);

    const HostRun commissioned =
        Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Quirky", "--node", "10", "--to", "127.0.237.100"});

    ASSERT_EQ(commissioned.exitStatus, 0) << commissioned.err;
    EXPECT_THAT(commissioned.out, HasSubstr("commissioned 'Quirky'"));
    EXPECT_THAT(commissioned.err,
                HasSubstr("warning: the node answered update domain with 'refused by the node', but "
                          "it answers at its new address"));
    EXPECT_THAT(commissioned.err, HasSubstr("warning: the node answered set node mode with 'refused by the node'"));
    EXPECT_THAT(Host({"nodes"}).out, HasSubstr("Quirky"));
}

// A node that takes its address but never answers there may hold it: it is recorded as
// unconfirmed, its address kept from every other node, and a later commission tries again.
TEST_F(HostOnLoopback, NodeThatDoesNotMoveToItsNewAddressIsRecordedAsUnconfirmed)
{
    constexpr std::uint8_t kSubnet = lonstore::kStuckSubnet;
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::NeverMoves);
    const std::vector<std::string> commission{"lon", "commission", NeuronIdText(kSubnet), "--name", "Stuck", "--node",
                                              "10",  "--to",       "127.0.238.100"};

    const HostRun first = Host(commission);
    const HostRun again = Host(commission);
    const HostRun other = Host({"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "Other", "--node", "10"});
    const HostRun listed = Host({"nodes"});

    for (const HostRun* run : {&first, &again}) {
        EXPECT_EQ(run->exitStatus, 1);
        EXPECT_THAT(run->err,
                    HasSubstr("does not answer at its new address subnet 238 node 10 (127.0.238.10): no "
                              "answer; update domain: "));
        EXPECT_THAT(run->err,
                    HasSubstr("It may have taken that address, so it is recorded as 'Stuck' with its "
                              "commissioning unconfirmed, and no other node is given the address."));
    }
    EXPECT_THAT(first.err, HasSubstr("update domain: ok, set node mode: ok."));
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_THAT(other.err,
                HasSubstr("subnet 238 node 10 is already used by 'Stuck' (kept for it while its "
                          "commissioning is unconfirmed)."));
    EXPECT_THAT(listed.out, HasSubstr("238/10       127.0.238.10  unconfirmed\n"));
}

// A node that refuses its address and still answers Query ID where it was never took it: its
// record goes again.
TEST_F(HostOnLoopback, NodeThatRefusesItsAddressIsNotRecorded)
{
    constexpr std::uint8_t kSubnet = lonstore::kRefusingSubnet;
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::RefusesItsAddress);

    const HostRun refused = Host(
        {"lon", "commission", NeuronIdText(kSubnet), "--name", "Refusing", "--node", "10", "--to", "127.0.248.100"});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err,
                HasSubstr("did not take its new address subnet 248 node 10 (127.0.248.10): it still answers as "
                          "unconfigured at 127.0.248.100 (at the new address: no answer; update domain: refused by "
                          "the node, set node mode: refused by the node). It was not recorded"));
    EXPECT_THAT(Host({"nodes"}).out, HasSubstr("no nodes are commissioned"));
}

TEST_F(HostOnLoopback, NodeThatDoesNotAnswer)
{
    constexpr std::uint8_t kSubnet = lonstore::kSilentSubnet;
    UseSubnet(kSubnet);
    Record("Ghost", NeuronIdOf(kSubnet), kSubnet, 10);
    const std::string storeBefore = FileText(StoreFile());

    const HostRun nv = Host({"nv", "Ghost", "1"});
    const HostRun wink = Host({"wink", "Ghost"});
    const HostRun checked = Host({"nodes", "--check"});
    const HostRun commission = Host({"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "B"});

    EXPECT_EQ(nv.exitStatus, 1);
    EXPECT_THAT(nv.err, HasSubstr("fetching NV 1 of 'Ghost' (127.0.230.10) failed: no answer."));
    EXPECT_EQ(wink.exitStatus, 1);
    EXPECT_THAT(wink.err, HasSubstr("'Ghost' (127.0.230.10) does not answer."));
    EXPECT_EQ(checked.exitStatus, 1) << "a script can tell that a node does not answer";
    EXPECT_THAT(checked.out, HasSubstr("127.0.230.10  commissioned  no\n"));
    EXPECT_THAT(checked.err, HasSubstr("1 of 1 node(s) did not answer"));
    EXPECT_EQ(commission.exitStatus, 1);
    EXPECT_THAT(commission.err,
                HasSubstr("no unconfigured node with Neuron ID " + NeuronIdText(kSubnet, 1) + " answered"));
    EXPECT_THAT(commission.err, HasSubstr("Nothing was changed."));
    EXPECT_EQ(FileText(StoreFile()), storeBefore);
}

TEST_F(HostOnLoopback, RunOnANodeThatDoesNotAnswerSaysSoAndFails)
{
    constexpr std::uint8_t kSubnet = lonstore::kSilentRunSubnet;
    UseSubnet(kSubnet);
    Register();
    Record("Ghost", NeuronIdOf(kSubnet), kSubnet, 10);

    const HostRun run = Host({"run", Script("open\ntab \"Zone 1\"\ndump\nexit\n"), "--node", "Ghost", "--pages"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.err,
                HasSubstr("17 of 18 reads of the node failed; the first, the read of NV 25: the node does "
                          "not answer. Check that the node is powered and on the network"));
    EXPECT_THAT(run.out, HasSubstr("Maintained lux level")) << "the pages are still printed";
}

struct Refusal {
    const char* name;
    std::vector<std::string> words;
    const char* error;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << "{name " << ShownValue(c.name) << ", words " << ShownValue(c.words) << ", error " << ShownValue(c.error)
         << "}";
}

class HostOnLoopbackRefuses : public HostOnLoopback, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HostOnLoopbackRefuses, AnUnknownNodeNameAndChangesNothing)
{
    UseSubnet(lonstore::kUnknownNameSubnet);
    Record("Known", NeuronIdOf(lonstore::kUnknownNameSubnet), lonstore::kUnknownNameSubnet, 10);
    std::vector<std::string> words = GetParam().words;
    if (words.front() == "run")
        words.insert(words.begin() + 1, Script("open\nexit\n"));
    const std::string storeBefore = FileText(StoreFile());

    const HostRun refused = Host(words);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr(GetParam().error));
    EXPECT_EQ(FileText(StoreFile()), storeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackRefuses,
    ::testing::Values(Refusal{"Nv", {"nv", "Nobody", "1"}, "no node is named 'Nobody' in the network store"},
                      Refusal{"Wink", {"wink", "Nobody"}, "no node is named 'Nobody'"},
                      Refusal{"Run", {"run", "--node", "Nobody"}, "no node is named 'Nobody'"},
                      Refusal{"Open", {"open", "--node", "Nobody"}, "no node is named 'Nobody'"},
                      Refusal{"Forget", {"lon", "forget", "Nobody"}, "no node is named 'Nobody'"}),
    [](const auto& info) { return std::string(info.param.name); });

class HostOnLoopbackRefusesForeignStore : public HostOnLoopback, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HostOnLoopbackRefusesForeignStore, AndLeavesItUnchanged)
{
    std::ofstream(StoreFile()) << "[network]\nnode=1\n";
    std::vector<std::string> words = GetParam().words;
    if (words.front() == "run")
        words.insert(words.begin() + 1, Script("open\nexit\n"));

    const HostRun refused = Host(words);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("is not a network store"));
    EXPECT_THAT(refused.err, HasSubstr("the file was left unchanged"));
    EXPECT_EQ(FileText(StoreFile()), "[network]\nnode=1\n");
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackRefusesForeignStore,
    ::testing::Values(Refusal{"Discover", {"lon", "discover"}, ""},
                      Refusal{"Commission", {"lon", "commission", "02FC00000001", "--name", "A"}, ""},
                      Refusal{"Address", {"lon", "address", "--subnet", "3"}, ""},
                      Refusal{"Forget", {"lon", "forget", "A"}, ""}, Refusal{"Nodes", {"nodes", "--check"}, ""},
                      Refusal{"Nv", {"nv", "A", "1"}, ""}, Refusal{"Wink", {"wink", "A"}, ""},
                      Refusal{"Run", {"run", "--node", "A"}, ""}, Refusal{"Open", {"open", "--node", "A"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A node commissioned to 127.0.S.10 by its state file and recorded as "Room" in the store.
class HostOnLoopbackRunsOnNode : public HostOnLoopback {
protected:
    void Serve(std::uint8_t subnet)
    {
        UseSubnet(subnet);
        const std::string state = m_folder.File("state");
        std::string error;
        ASSERT_TRUE(lon::SimulatorState::Save(
            state, {{NeuronIdOf(subnet), {lon::LonAddress{lon::Domain::Loopback(), subnet, 10}, true, std::nullopt}}},
            error))
            << error;
        auto options = Unconfigured(subnet);
        options.stateFile = state;
        m_simulator = std::make_unique<LoopbackSimulator>(options);
        ASSERT_TRUE(m_simulator->Opened());
        Record("Room", NeuronIdOf(subnet), subnet, 10);
        Register();
    }

    std::unique_ptr<LoopbackSimulator> m_simulator;
};

TEST_F(HostOnLoopbackRunsOnNode, RunRefusesNodeCommandsBeforeTouchingTheNode)
{
    Serve(lonstore::kNodeCommandSubnet);
    const std::string trace = m_folder.File("trace.jsonl");

    const HostRun refused = Host({"run", Script("open\nnode set 24 0258\nexit\n"), "--node", "Room", "--trace", trace});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err,
                HasSubstr("line 2: 'node' commands change the built-in simulated node, but this run is on "
                          "the network node 'Room' at 127.0.232.10"));
    EXPECT_FALSE(std::filesystem::exists(trace));
    (*m_simulator)->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x01, 0xF4}));
    });
}

TEST_F(HostOnLoopbackRunsOnNode, RunShowsThePagesWithTheStoresNameAndTracesTheBackend)
{
    Serve(lonstore::kRunSubnet);
    const std::string script = Script("open\ndump\ntab \"Zone 1\"\ndump\nexit\n");

    const HostRun pages = Host({"run", script, "--node", "Room", "--pages"});
    const HostRun traced = Host({"run", script, "--node", "Room"});

    ASSERT_EQ(pages.exitStatus, 0) << pages.err;
    EXPECT_THAT(pages.out, HasSubstr("Nodename"));
    EXPECT_THAT(pages.out, HasSubstr("Room\n"));
    EXPECT_THAT(pages.out, HasSubstr("Maintained lux level"));
    EXPECT_THAT(pages.out, HasSubstr("500 Lux"));
    ASSERT_EQ(traced.exitStatus, 0) << traced.err;
    EXPECT_THAT(traced.out, HasSubstr(R"({"t":0,"ev":"name","len":50,"rc":0,"data":"526F6F6D"})"));
    EXPECT_THAT(traced.out, HasSubstr(R"("ev":"read","nv":24,"len":31,"rc":0,"data":"01F4"})"));
    EXPECT_THAT(traced.out, HasSubstr(R"("ev":"lon","kind":"transaction","peer":"127.0.233.10","code":"73")"));
}

} // namespace

namespace {

// Authenticated NVs: the Zone 1 configuration NVs of a node that holds kNodeKey. The sheet's
// Write (through run), nv and profile apply each change them with the host holding the same
// key; with another key each fails saying why and nothing is reported written; with no key
// nothing is sent. The key never shows in any output, trace, log or profile.
const char* const kNodeKey = "01 02 03 04 05 A6";

struct KeyCase {
    const char* name;
    std::uint8_t subnet;
    const char* hostKey; // nullptr: none set
    bool written;
    const char* reason; // in each failure
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class HostOnLoopbackAuthentication : public HostOnLoopback, public ::testing::WithParamInterface<KeyCase> {
protected:
    static lon::SimulatorOptions AuthenticatedNode(std::uint8_t subnet, const std::string& state)
    {
        lon::SimulatorOptions options = Unconfigured(subnet);
        options.stateFile = state;
        options.authenticatedNvs = {NodeNv::Zone1SecondaryHoldTime, NodeNv::Zone1MaintainedLux,
                                    NodeNv::Zone1VavHoldTime,       NodeNv::Zone1Light2Offset,
                                    NodeNv::Zone1MaxLevel,          NodeNv::Zone1MinLevel};
        return options;
    }

    std::string Profile()
    {
        const std::string path = m_folder.File("lobby.json");
        std::ofstream(path) << R"({"format": "zr3-profile", "format_version": 1,)"
                            << R"( "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [)"
                            << R"({"page": "Zone 1", "control": 216, "value": "30"}]})";
        return path;
    }
};

TEST_P(HostOnLoopbackAuthentication, WritesNeedTheNodesKey)
{
    const KeyCase& c = GetParam();
    UseSubnet(c.subnet);
    Register();
    Record("Room", NeuronIdOf(c.subnet), c.subnet, 10);
    const std::string state = m_folder.File("state");
    std::string error;
    ASSERT_TRUE(lon::SimulatorState::Save(
        state,
        {{NeuronIdOf(c.subnet),
          {lon::LonAddress{lon::Domain::Loopback(), c.subnet, 10}, true, lon::AuthKey::Parse(kNodeKey)}}},
        error))
        << error;
    LoopbackSimulator simulator(AuthenticatedNode(c.subnet, state));
    ASSERT_TRUE(simulator.Opened());
    std::vector<HostRun> runs;
    if (c.hostKey)
        runs.push_back(Host({"lon", "key", "set", c.hostKey}));
    runs.push_back(Host({"lon", "key", "show"}));
    std::vector<BYTE> before;
    simulator->WithNode(0, [&](lon::SimulatedLonNode& node) { before = node.Room().Value(NodeNv::Zone1MinLevel); });

    const std::string log = m_folder.File("writes.jsonl");
    const std::string trace = m_folder.File("trace.jsonl");
    const HostRun nv = Host({"nv", "Room", std::to_string(NodeNv::Zone1MaintainedLux), "0258", "--log", log});
    const HostRun sheet = Host({"run", Script("open\ntab \"Zone 1\"\nwait 2000\ntype 212 \"45\"\nclick 224\nexit\n"),
                                "--node", "Room", "--trace", trace, "--log", log});
    const HostRun apply = Host({"profile", "apply", Profile(), "--node", "Room", "--log", log});
    runs.insert(runs.end(), {nv, sheet, apply, Host({"profile", "save", "--node", "Room", "-"})});

    const int status = c.written ? 0 : 1;
    EXPECT_EQ(nv.exitStatus, status) << nv.err;
    EXPECT_EQ(sheet.exitStatus, status) << sheet.err;
    EXPECT_EQ(apply.exitStatus, status) << apply.out << apply.err;
    simulator->WithNode(0, [&](lon::SimulatedLonNode& node) {
        const auto& room = node.Room();
        EXPECT_EQ(room.Value(NodeNv::Zone1MaintainedLux) == (std::vector<BYTE>{0x02, 0x58}), c.written);
        EXPECT_EQ(room.Value(NodeNv::Zone1SecondaryHoldTime) == (std::vector<BYTE>{0x01, 0xC2}), c.written);
        EXPECT_EQ(room.Value(NodeNv::Zone1MinLevel) != before, c.written);
        if (!c.hostKey) {
            EXPECT_EQ(node.Count().updatesIgnored, 0u) << "nothing is sent without a key";
            EXPECT_EQ(node.Count().challengesFailed, 0u) << "nothing is sent without a key";
        }
    });
    if (!c.written) {
        EXPECT_THAT(nv.err, HasSubstr(c.reason));
        EXPECT_THAT(sheet.err, HasSubstr(c.reason));
        EXPECT_THAT(apply.out, HasSubstr(c.reason));
    }

    std::string everything = FileText(log) + FileText(trace);
    for (const HostRun& run : runs)
        everything += run.out + run.err;
    for (const char* form : {"0102030405A6", "0102030405a6", "01 02 03 04 05 A6", "01:02:03:04:05:A6"})
        EXPECT_EQ(everything.find(form), std::string::npos) << form;
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackAuthentication,
    ::testing::Values(KeyCase{"RightKey", lonstore::kAuthFirstSubnet, "01 02 03 04 05 A6", true, ""},
                      KeyCase{"WrongKey", lonstore::kAuthFirstSubnet + 1, "A60504030201", false,
                              "key probably differs from the host's"},
                      KeyCase{"NoKey", lonstore::kAuthFirstSubnet + 2, nullptr, false, "authentication"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key set after commissioning reaches the node by push; a node commissioned with a key set
// gets it in update domain.
TEST_F(HostOnLoopbackAuthentication, PushAndCommissionGiveNodesTheHostsKey)
{
    constexpr std::uint8_t kSubnet = lonstore::kAuthFirstSubnet + 3;
    UseSubnet(kSubnet);
    lon::SimulatorOptions options = AuthenticatedNode(kSubnet, m_folder.File("state"));
    options.count = 2;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    const auto key = lon::AuthKey::Parse(kNodeKey);
    const std::string nv = std::to_string(NodeNv::Zone1MaintainedLux);

    const HostRun before = Host(
        {"lon", "commission", NeuronIdText(kSubnet, 0), "--name", "Old", "--to", loopback::Factory(kSubnet, 0).Text()});
    ASSERT_EQ(before.exitStatus, 0) << before.err;
    ASSERT_EQ(Host({"lon", "key", "set", kNodeKey}).exitStatus, 0);
    const HostRun after = Host(
        {"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "New", "--to", loopback::Factory(kSubnet, 1).Text()});
    ASSERT_EQ(after.exitStatus, 0) << after.err;
    EXPECT_EQ(ConfigOf(*simulator, 1).key, key);
    EXPECT_NE(ConfigOf(*simulator, 0).key, key);
    EXPECT_EQ(Host({"nv", "Old", nv, "0258"}).exitStatus, 1);

    const HostRun pushed = Host({"lon", "key", "push", "Old"});
    EXPECT_EQ(pushed.exitStatus, 0) << pushed.out << pushed.err;
    EXPECT_THAT(pushed.out, HasSubstr("1 node, 1 changed"));
    EXPECT_EQ(ConfigOf(*simulator, 0).key, key);
    EXPECT_TRUE(ConfigOf(*simulator, 0).configured);
    const HostRun written = Host({"nv", "Old", nv, "0258"});
    EXPECT_EQ(written.exitStatus, 0) << written.err;
    EXPECT_EQ(written.out, "0258\n");
}

} // namespace
