// zr3-host's network commands end to end: the real binary on loopback against simulated room
// controllers served from this process, each test on its own subnet (SubnetLease.h).
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/NodeVariables.h"
#include "host/simulator/SimulatedNode.h"
#include "host/simulator/SimulatorState.h"
#include "host/writelog/WriteLog.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/lon/support/RewritingRoom.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"
#include "tests/support/SubnetLease.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

std::string NeuronIdText(std::uint8_t subnet, int index = 0) { return lon::PlainHex(NeuronIdOf(subnet, index).bytes); }

// A cell of the nodes listing and the blanks up to the next column: a column is as wide as its
// widest cell or its heading (SUBNET/NODE 11, IP ADDRESS 10).
std::string Cell(const std::string& text, std::size_t heading)
{
    return text + std::string(std::max(text.size(), heading) - text.size() + 2, ' ');
}
std::string SubnetNodeCell(const std::string& subnetNode) { return Cell(subnetNode, 11); }
std::string IpCell(const std::string& ip) { return Cell(ip, 10); }

lon::SimulatorOptions Unconfigured(std::uint8_t subnet, int count = 1) { return QuietRooms(subnet, count); }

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
            if (m_quirk == Quirk::ReportsFailureButComplies && m_node.WantedIp() != m_transport.LocalIp() &&
                m_transport.Rebind(m_node.WantedIp()))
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
        auto opening = NetworkStore::Open(StoreFile());
        ASSERT_TRUE(opening) << opening.Error();
        auto store = std::move(*opening);
        CommissionedNode record{name, id, *lon::ProgramId::Parse("945A52335F36622E"), subnet, node};
        const auto added = store->AddNode(record);
        ASSERT_TRUE(added) << added.Error();
    }

    HostRun Host(std::vector<std::string> arguments, const HostStart& start = {})
    {
        arguments.insert(arguments.end(), {"--network", StoreFile(), "--registry", m_folder.File("registry.db")});
        return RunHost(arguments, m_folder.Path(), start);
    }

    std::string StoreFile() const { return m_folder.File("network.db"); }

    // lon key set with the key in a file of the test's.
    HostRun SetKey(const std::string& key)
    {
        const std::string file = m_folder.File("key.txt");
        std::ofstream(file) << key << "\n";
        return Host({"lon", "key", "set", "--key-file", file});
    }

    // A simulated node commissioned to 127.0.S.10 by its state file, and recorded under name.
    lon::SimulatorOptions CommissionedRoom(std::uint8_t subnet, const std::string& name)
    {
        Record(name, NeuronIdOf(subnet), subnet, 10);
        return ConfiguredRoom(subnet);
    }

    // The same node, not recorded.
    lon::SimulatorOptions ConfiguredRoom(std::uint8_t subnet)
    {
        const std::string state = m_folder.File("state");
        const auto stateSaved = lon::SimulatorState::Save(
            state, {{NeuronIdOf(subnet), {lon::LonAddress{lon::Domain::Loopback(), subnet, 10}, true, std::nullopt}}});
        EXPECT_TRUE(stateSaved) << stateSaved.Error();
        auto options = Unconfigured(subnet);
        options.stateFile = state;
        return options;
    }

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
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet));
    ASSERT_TRUE(simulator.Opened());

    // Only our subnet's answers: the columns are as wide as the widest answer.
    const std::string ourSubnet = loopback::Address(kSubnet, 0) + "/24";
    const HostRun unregistered = Host({"lon", "discover", "--seconds", "0.3", "--ip", ourSubnet});
    Register();
    const HostRun broadcast = Host({"lon", "discover", "--seconds", "0.3", "--ip", ourSubnet});
    const HostRun addressed = Host({"lon", "discover", "--seconds", "0.3", "--to", loopback::Address(kSubnet, 100)});

    const auto ours = [&](const char* plugIn) {
        return AllOf(HasSubstr("  94 5A 52 33 5F 36 62 2E  " + loopback::Address(kSubnet, 100) + "  query ID "),
                     EndsWith(plugIn));
    };
    ASSERT_EQ(unregistered.exitStatus, 0) << unregistered.err;
    EXPECT_THAT(Row(unregistered.out, NeuronIdText(kSubnet)), ours("  none registered")) << unregistered.out;
    ASSERT_EQ(broadcast.exitStatus, 0) << broadcast.err;
    EXPECT_THAT(Row(broadcast.out, NeuronIdText(kSubnet)), ours("  ZR3_6a.so")) << broadcast.out;
    ASSERT_EQ(addressed.exitStatus, 0) << addressed.err;
    EXPECT_THAT(Row(addressed.out, NeuronIdText(kSubnet)), ours("  ZR3_6a.so")) << addressed.out;

    const HostRun json =
        Host({"lon", "discover", "--seconds", "0.3", "--to", loopback::Address(kSubnet, 100), "--json"});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    EXPECT_THAT(json.out,
                testing::StartsWith(R"j({"heard":"query ID","ip":")j" + loopback::Address(kSubnet, 100) +
                                    R"j(","neuron_id":")j" + NeuronIdText(kSubnet) + R"j(","plugin":")j"));
    EXPECT_THAT(json.out,
                EndsWith(R"j(ZR3_6a.so","program_id":"94 5A 52 33 5F 36 62 2E"})j"
                         "\n"));

    // The filters keep a shared network's list to one's own devices.
    struct Filter {
        std::vector<std::string> words;
        bool listsOurs;
    };
    const Filter filters[] = {
        {{"--program-id", "945A52335F36622E"}, true},
        {{"--program-id", "9FFFFF05000A04B8"}, false},
        {{"--registered"}, true},
        {{"--ip", loopback::Address(kSubnet, 0) + "/24"}, true},
        {{"--ip", loopback::Address(kSubnet, 100) + "-" + loopback::Address(kSubnet, 120)}, true},
        {{"--ip", loopback::Address(kSubnet + 1, 0) + "/24"}, false},
    };
    for (const Filter& filter : filters) {
        std::vector<std::string> words{"lon", "discover", "--seconds", "0.3"};
        words.insert(words.end(), filter.words.begin(), filter.words.end());
        const HostRun run = Host(words);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out.find(NeuronIdText(kSubnet)) != std::string::npos, filter.listsOurs)
            << testing::PrintToString(filter.words) << "\n"
            << run.out;
    }
    const HostRun csv = Host({"lon", "discover", "--seconds", "0.3", "--ip", loopback::Address(kSubnet, 100), "--csv"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "neuron_id,program_id,ip,heard,plugin\n" + NeuronIdText(kSubnet) + ",94 5A 52 33 5F 36 62 2E," +
                  loopback::Address(kSubnet, 100) + ",query ID,ZR3_6a.so\n");
}

TEST_F(HostOnLoopback, CommissionThenNodesNvAndWink)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet));
    ASSERT_TRUE(simulator.Opened());

    const HostRun commissioned = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Room 1"});
    ASSERT_EQ(commissioned.exitStatus, 0) << commissioned.err;
    EXPECT_THAT(commissioned.out, HasSubstr("commissioned 'Room 1'"));
    EXPECT_THAT(commissioned.out,
                HasSubstr("subnet " + std::to_string(kSubnet) + " node 2 (" + loopback::Address(kSubnet, 2) + ")"));
    EXPECT_EQ(commissioned.err, "");
    const auto config = ConfigOf(*simulator, 0);
    EXPECT_TRUE(config.configured);
    EXPECT_EQ(config.address, (lon::LonAddress{lon::Domain::Loopback(), kSubnet, 2}));

    const HostRun listed = Host({"nodes"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    const std::string subnetNode = std::to_string(kSubnet) + "/2";
    EXPECT_THAT(listed.out,
                HasSubstr("Room 1  " + NeuronIdText(kSubnet) + "  94 5A 52 33 5F 36 62 2E  " +
                          SubnetNodeCell(subnetNode) + IpCell(loopback::Address(kSubnet, 2)) + "commissioned\n"));
    const HostRun checked = Host({"nodes", "--check"});
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_THAT(checked.out, HasSubstr(IpCell(loopback::Address(kSubnet, 2)) + "commissioned  yes\n"));
    const HostRun json = Host({"nodes", "--json"});
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    EXPECT_EQ(json.out,
              R"j({"ip":")j" + loopback::Address(kSubnet, 2) + R"j(","name":"Room 1","neuron_id":")j" +
                  NeuronIdText(kSubnet) +
                  R"j(","program_id":"94 5A 52 33 5F 36 62 2E","state":"commissioned","subnet_node":")j" + subnetNode +
                  R"j("})j"
                  "\n");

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
    EXPECT_THAT(winked.out, HasSubstr("winked 'Room 1' (" + loopback::Address(kSubnet, 2) + ")"));
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) { EXPECT_EQ(node.Count().winks, 1u); });
}

// While one process holds the host's address (here the test's own connection, as a windowed
// host or a long apply would), other zr3-host processes send through it and print what they
// print when they hold the address themselves; only discovery by broadcast stays with the holder.
// Without the runtime folder that shares it, the address is in use, as before.
TEST_F(HostOnLoopback, SecondProcessSendsThroughTheOneThatHoldsTheAddress)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Register();
    LoopbackSimulator simulator(CommissionedRoom(kSubnet, "Room"));
    ASSERT_TRUE(simulator.Opened());
    const std::string runtime = m_folder.File("run");
    std::filesystem::create_directory(runtime);
    HostStart shared;
    shared.set = {{"XDG_RUNTIME_DIR", runtime}};
    const HostRun ownList = Host({"nv", "Room"}, shared);
    ASSERT_EQ(ownList.exitStatus, 0) << ownList.err;

    HostLonAddress hostAddress;
    hostAddress.subnet = kSubnet;
    auto holding = NetworkConnection::Open(hostAddress, std::filesystem::path(runtime));
    ASSERT_TRUE(holding) << holding.Error();
    auto holder = std::move(*holding);
    ASSERT_FALSE(holder->ThroughAnotherProcess());
    const lon::NodeAddress room = *holder->AddressOf(kSubnet, 10);
    // The holder keeps working meanwhile.
    std::atomic<bool> stop{false};
    std::atomic<int> holderFailures{0};
    std::thread holderTraffic([&] {
        while (!stop) {
            lon::Bytes value;
            if (holder->Client().FetchNv(room, NodeNv::Zone2MaintainedLux, value) != lon::LonResult::Ok)
                ++holderFailures;
        }
    });

    const HostRun checked = Host({"nodes", "--check"}, shared);
    const HostRun listed = Host({"nv", "Room"}, shared);
    const HostRun updated = Host({"nv", "Room", std::to_string(NodeNv::Zone1MaintainedLux), "0258"}, shared);
    const HostRun discovered = Host({"lon", "discover", "--seconds", "0.2"}, shared);
    HostStart unshared;
    unshared.unset = {"XDG_RUNTIME_DIR"};
    const HostRun refused = Host({"nodes", "--check"}, unshared);
    stop = true;
    holderTraffic.join();

    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_THAT(checked.out, HasSubstr("127.0." + std::to_string(kSubnet) + ".10  commissioned  yes\n"));
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, ownList.out);
    EXPECT_EQ(updated.exitStatus, 0) << updated.err;
    EXPECT_EQ(updated.out, "0258\n");
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x02, 0x58}));
        EXPECT_EQ(node.Count().updatesApplied, 1u);
    });
    EXPECT_EQ(holderFailures, 0);
    EXPECT_EQ(discovered.exitStatus, 1);
    EXPECT_THAT(discovered.err,
                AllOf(HasSubstr("another zr3-host process (" + std::to_string(::getpid()) + ") holds"),
                      HasSubstr("lon discover --to IP")));
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("another zr3-host or zr3-node uses it: stop it or choose another address"));
}

// Two commissions at once, of nodes whose answers take 200 ms: both see the same next free
// address before either records its node, and each node still gets an address of its own. The
// test holds the host's address, as the window would, and both commands send through it.
TEST_F(HostOnLoopback, TwoCommissionsAtOnceGiveEachNodeAnAddressOfItsOwn)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    constexpr int kCommissions = 2;
    UseSubnet(kSubnet);
    auto options = Unconfigured(kSubnet, kCommissions);
    options.latency = lon::Milliseconds{200};
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    const std::string runtime = m_folder.File("run");
    std::filesystem::create_directory(runtime);
    HostLonAddress hostAddress;
    hostAddress.subnet = kSubnet;
    auto holder = NetworkConnection::Open(hostAddress, std::filesystem::path(runtime));
    ASSERT_TRUE(holder) << holder.Error();
    HostStart shared;
    shared.set = {{"XDG_RUNTIME_DIR", runtime}};
    std::vector<TempFolder> outputs(kCommissions); // each command's own output files
    std::vector<HostRun> runs(kCommissions);

    std::vector<std::thread> commissions;
    for (int i = 0; i < kCommissions; ++i)
        commissions.emplace_back([&, i] {
            runs[i] = RunHost({"lon", "commission", NeuronIdText(kSubnet, i), "--name", "room-" + std::to_string(i),
                               "--to", loopback::Factory(kSubnet, i).Text(), "--network", StoreFile()},
                              outputs[i].Path(), shared);
        });
    for (std::thread& commission : commissions)
        commission.join();

    std::set<int> nodes;
    for (int i = 0; i < kCommissions; ++i) {
        EXPECT_EQ(runs[i].exitStatus, 0) << runs[i].err;
        const auto config = ConfigOf(*simulator, i);
        ASSERT_TRUE(config.address) << i;
        EXPECT_TRUE(nodes.insert(config.address->node).second) << "two devices at node " << config.address->node;
        EXPECT_THAT(runs[i].out, HasSubstr("node " + std::to_string(config.address->node) + " (")) << i;
    }
    const HostRun listed = Host({"nodes"});
    EXPECT_THAT(listed.out, AllOf(HasSubstr("room-0"), HasSubstr("room-1"), Not(HasSubstr("unconfirmed"))));
}

// On a network without multicast (the host cannot join the broadcast group) only discovery by
// broadcast needs the group: a node named by its IP is found and commissioned, and every command
// on a commissioned node works.
TEST_F(HostOnLoopback, WithoutMulticastOnlyBroadcastDiscoveryIsRefused)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Register();
    // Node 0 unconfigured, node 1 commissioned as "Room" at node 10.
    const std::string state = m_folder.File("state");
    const auto stateSaved = lon::SimulatorState::Save(
        state, {{NeuronIdOf(kSubnet, 1), {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}});
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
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
        {{"nodes", "--check"}, IpCell(loopback::Address(kSubnet, 10)) + "commissioned  yes\n"},
        {{"nv", "Room", std::to_string(NodeNv::Zone1MaintainedLux), "0258"}, "0258\n"},
        {{"wink", "Room"}, "winked 'Room'"},
        {{"run", Script("open\ntab \"Zone 1\"\ndump\nexit\n"), "--node", "Room", "--pages"}, "600 Lux"},
        // The network window with Room selected, and the sheet on Room.
        {{"open", "--node", "Room", "--snapshot", m_folder.File("snapshots"), "--trace", m_folder.File("open.jsonl")},
         m_folder.File("snapshots") + "/network.png"},
        {{"profile", "save", "--node", "Room", profile}, ""},
    };
    for (const Step& step : steps) {
        if (!ZR3_WINDOWED_HOST && step.words.front() == "open")
            continue;
        const HostRun run = Host(step.words, noMulticast);
        EXPECT_EQ(run.exitStatus, 0) << PrintedValue(step.words) << ": " << run.err;
        EXPECT_THAT(run.out, HasSubstr(step.out)) << PrintedValue(step.words);
    }
    EXPECT_THAT(FileBytes(profile), HasSubstr("600"));
    if (ZR3_WINDOWED_HOST) {
        EXPECT_THAT(FileBytes(m_folder.File("open.jsonl")),
                    AllOf(HasSubstr(R"("ev":"layout","caption":"ZR3")"),
                          HasSubstr(R"("peer":")" + loopback::Address(kSubnet, 10))));
    }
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
    *out << "{name " << PrintedValue(c.name) << ", subnet " << PrintedValue(c.subnet) << ", words "
         << PrintedValue(c.words) << ", error " << PrintedValue(c.error) << ", logged " << PrintedValue(c.logged)
         << "}";
}

class HostOnLoopbackNv : public HostOnLoopback, public ::testing::WithParamInterface<NvRefusal> {};

// Each row on a node commissioned to 127.0.S.10 by its state file; the value stays as it was.
TEST_P(HostOnLoopbackNv, RefusesWhatTheNodeWouldNotTake)
{
    const std::uint8_t kSubnet = GetParam().subnet;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(CommissionedRoom(kSubnet, "Room"));
    ASSERT_TRUE(simulator.Opened());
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
    const auto log = ReadWriteLog(m_folder.File("zr3-host/writes.jsonl"));
    ASSERT_TRUE(log) << log.Error();
    std::vector<std::string> logged;
    for (const WriteLogEntry& entry : log->entries) {
        logged.push_back(entry.event + (entry.result.empty() ? "" : " " + entry.result));
        EXPECT_EQ(entry.neuronId, NeuronIdOf(kSubnet).Text());
    }
    EXPECT_EQ(logged, GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackNv,
    ::testing::Values(NvRefusal{"WrongLength",
                                loopback::OwnSubnet(),
                                {"24", "02"},
                                "NV 24 of 'Room' (" + loopback::Address(loopback::OwnSubnet(), 10) +
                                    ") holds 2 byte(s), not 1; nothing was sent",
                                {}},
                      NvRefusal{"OutputNv",
                                loopback::OwnSubnet(),
                                {"23", "0258"},
                                "NV 23 of 'Room' (" + loopback::Address(loopback::OwnSubnet(), 10) +
                                    ") cannot be written: the node refused it",
                                {"intent", "write refused"}},
                      NvRefusal{"MissingNv",
                                loopback::OwnSubnet(),
                                {"300"},
                                "fetching NV 300 of 'Room' (" + loopback::Address(loopback::OwnSubnet(), 10) +
                                    ") failed",
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk with no room left, for the folders the host writes to: every command ends with a
// message and its exit status, never a signal, and sends no write that the log does not hold.
struct FullDiskCase {
    const char* name;
    std::uint8_t subnet;
    std::vector<std::string> full;                        // folders of the test's ("" for itself)
    std::vector<std::pair<std::string, std::string>> set; // variables set to folders of the test's
    std::vector<std::string> unset;
    std::vector<std::string> words; // after "nv Room" or the like; {} is the test's folder
    int exitStatus;
    std::string said; // part of what it printed, {} again the test's folder
};

void PrintTo(const FullDiskCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << "}";
}

class HostOnAFullDisk : public HostOnLoopback, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    std::string InFolder(std::string text) const
    {
        for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at))
            text.replace(at, 2, m_folder.Path());
        return text;
    }
};

TEST_P(HostOnAFullDisk, SaysSoAndSendsNoUnloggedWrite)
{
    const FullDiskCase& c = GetParam();
    UseSubnet(c.subnet);
    Register();
    LoopbackSimulator simulator(CommissionedRoom(c.subnet, "Room"));
    ASSERT_TRUE(simulator.Opened());
    const std::string profile = m_folder.File("lobby.json");
    std::ofstream(profile) << R"({"format": "zr3-profile", "format_version": 1,)"
                           << R"( "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [)"
                           << R"({"page": "Zone 1", "control": 216, "value": "30"}]})";
    Script("open\ntab \"Zone 1\"\nwait 2000\ntype 216 \"30\"\nclick 224\nexit\n");
    HostStart start;
    for (const char* folder : {"runtime", "statehome"})
        std::filesystem::create_directory(m_folder.File(folder));
    for (const std::string& folder : c.full)
        start.fullFolders.push_back(folder.empty() ? m_folder.Path() : m_folder.File(folder));
    for (const auto& [name, folder] : c.set)
        start.set.emplace_back(name, m_folder.File(folder));
    start.unset = c.unset;
    std::vector<std::string> words;
    for (const std::string& word : c.words)
        words.push_back(InFolder(word));

    const HostRun run = Host(words, start);

    if (run.fullFoldersRefused)
        GTEST_SKIP() << "this machine lets no process make a filesystem of its own";
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(InFolder(c.said)));
    EXPECT_THAT(run.leftInFullFolders, Not(HasSubstr("/host-"))) << "the address's socket outlived its process";
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Count().updatesApplied + node.Count().updatesIgnored, 0u);
    });
}

const std::string kNoRoomForIds = "cannot make room for the transaction id file '{}/";
const std::string kNoRoomForTheLog =
    "cannot write to the write log '{}/statehome/zr3-host/writes.jsonl': No space left";
const std::string kNothingSent = "not sent, as the host could not write it to its write log";

INSTANTIATE_TEST_SUITE_P(
    , HostOnAFullDisk,
    ::testing::Values(
        FullDiskCase{"RuntimeFolderFull",
                     loopback::OwnSubnet(),
                     {"runtime"},
                     {{"XDG_RUNTIME_DIR", "runtime"}},
                     {},
                     {"nv", "Room", "24"},
                     1,
                     kNoRoomForIds + "runtime/zr3-host/transaction-ids': No space left on device; free some space"},
        FullDiskCase{"NoRuntimeFolderAndTheStateFolderFull",
                     loopback::OwnSubnet(),
                     {"statehome"},
                     {{"XDG_STATE_HOME", "statehome"}},
                     {"XDG_RUNTIME_DIR"},
                     {"nv", "Room", "24"},
                     1,
                     kNoRoomForIds + "statehome/zr3-host/transaction-ids': No space left on device; free some space"},
        // Only the listing: no network.
        FullDiskCase{"StoreFull",
                     loopback::OwnSubnet(),
                     {""},
                     {},
                     {"XDG_RUNTIME_DIR"},
                     {"nodes"},
                     0,
                     "Room  " + NeuronIdText(loopback::OwnSubnet())},
        FullDiskCase{"NvWriteWithTheLogFull",
                     loopback::OwnSubnet(),
                     {"statehome"},
                     {{"XDG_STATE_HOME", "statehome"}, {"XDG_RUNTIME_DIR", "runtime"}},
                     {},
                     {"nv", "Room", "24", "0258"},
                     1,
                     kNoRoomForTheLog + " on device. Nothing was sent"},
        FullDiskCase{"ApplyWithTheLogFull",
                     loopback::OwnSubnet(),
                     {"statehome"},
                     {{"XDG_STATE_HOME", "statehome"}, {"XDG_RUNTIME_DIR", "runtime"}},
                     {},
                     {"profile", "apply", "{}/lobby.json", "--node", "Room"},
                     1,
                     kNothingSent},
        FullDiskCase{"SheetWithTheLogFull",
                     loopback::OwnSubnet(),
                     {"statehome"},
                     {{"XDG_STATE_HOME", "statehome"}, {"XDG_RUNTIME_DIR", "runtime"}},
                     {},
                     {"run", "{}/script.zr3", "--node", "Room"},
                     1,
                     kNothingSent}),
    [](const auto& info) { return std::string(info.param.name); });

// A node commissioned to 127.0.S.10 by its state file, recorded as "Room 7", with the plug-in
// registered for its program ID.
TEST_F(HostOnLoopback, NvListsTheNodesNvsAndTakesTheirNames)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Register();
    LoopbackSimulator simulator(CommissionedRoom(kSubnet, "Room 7"));
    ASSERT_TRUE(simulator.Opened());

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

// A device that pads every answer to a fetch with a byte: whatever reads its NVs where the
// plug-in gives their sizes refuses the value, as it refuses one without a value byte, and
// nothing is saved, compared, written or shown from it. Each row on a device of its own that
// answers its first good fetches rightly.
TEST_F(HostOnLoopback, EveryCommandThatReadsRefusesAnAnswerLongerThanTheNv)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Register();
    Record("Room", NeuronIdOf(kSubnet), kSubnet, 10);
    const std::string profile = m_folder.File("built-in.json");
    const HostRun builtIn = Host({"profile", "save", "--simulated", profile});
    ASSERT_EQ(builtIn.exitStatus, 0) << builtIn.err;
    const std::string saved = m_folder.File("room.json");
    const std::string lux = std::to_string(NodeNv::Zone1MaintainedLux);
    const std::string nv = "NV " + lux + " (nviZone1MaintainedLux) of 'Room' (" + loopback::Address(kSubnet, 10) + ")";
    const std::string wrongLength = "an answer of the wrong kind or length";
    const std::string malformed = "the node's answer was malformed";
    struct Row {
        std::vector<std::string> words;
        int goodFetches;
        int exitStatus;
        std::string said; // on either output
    };
    const Row rows[] = {
        {{"nv", "Room", lux}, 0, 1, "fetching " + nv + " failed: " + wrongLength + "."},
        {{"nv", "Room", lux, "0258"},
         1,
         1,
         "the update of " + nv + " was acknowledged, but reading it back failed: " + wrongLength + "."},
        {{"nv", "Room"}, 0, 1, "62 of 62 NVs of 'Room' (" + loopback::Address(kSubnet, 10) + ") could not be fetched"},
        {{"profile", "save", "--node", "Room", saved}, 0, 1, malformed + "; no profile was written"},
        {{"profile", "diff", profile, "--node", "Room"}, 0, 3, "Room: cannot be read: "},
        {{"profile", "apply", profile, "--node", "Room"}, 0, 1, malformed},
        {{"run", Script("open\ntab \"Zone 1\"\ndump\nexit\n"), "--node", "Room"}, 0, 1, malformed},
    };
    for (const Row& row : rows) {
        RewritingRoom room(NeuronIdOf(kSubnet), kSubnet, 10, RewritingRoom::LongerFetchAnswers(row.goodFetches));
        const HostRun run = Host(row.words);
        EXPECT_EQ(run.exitStatus, row.exitStatus) << PrintedValue(row.words) << ": " << run.out << run.err;
        EXPECT_THAT(run.out + run.err, HasSubstr(row.said)) << PrintedValue(row.words);
        EXPECT_THAT(run.out, Not(HasSubstr("01F477"))) << PrintedValue(row.words);
    }
    EXPECT_FALSE(std::filesystem::exists(saved));
}

struct NvArgumentRefusal {
    const char* name;
    std::vector<std::string> words; // after "nv Room"
    std::string error;
};

void PrintTo(const NvArgumentRefusal& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << ", error "
         << PrintedValue(c.error) << "}";
}

class HostOnLoopbackNvArgument : public HostOnLoopback, public ::testing::WithParamInterface<NvArgumentRefusal> {};

// No node serves the store's address and the host opens no socket: a request sent would end in
// "no answer", so the refusal shows that nothing was sent.
TEST_P(HostOnLoopbackNvArgument, IsRefusedBeforeAnythingIsSent)
{
    UseSubnet(loopback::OwnSubnet());
    Register();
    Record("Room", NeuronIdOf(loopback::OwnSubnet()), loopback::OwnSubnet(), 10);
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
    UseSubnet(loopback::OwnSubnet());
    Record("Room", NeuronIdOf(loopback::OwnSubnet()), loopback::OwnSubnet(), 10);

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

void PrintTo(const SlowNode& c, std::ostream* out) { *out << "{name " << PrintedValue(c.name) << "}"; }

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
        {{"nodes", "--check"}, 0, IpCell(ip) + "commissioned  yes\n"},
        {{"nv", "Far", nv}, 0, "01F4\n"},
        {{"nv", "Far", nv, "0258"}, 0, "0258\n"},
        {{"wink", "Far"}, 0, "winked 'Far'"},
        {{"lon", "address", "--timeout", "16", "--retries", "0"}, 0, "transmit timer 16 ms, 0 retries"},
        {{"nv", "Far", nv}, 1, ""},
        {{"nodes", "--check"}, 1, IpCell(ip) + "commissioned  no\n"},
        {{"nv", "Far", nv, "--timeout", "3000"}, 0, "0258\n"},
        {{"lon", "address"}, 0, "transmit timer 16 ms, 0 retries"},
        {{"nv", "Far", nv, "--retries", "8"}, 0, "0258\n"},
    };
    for (const Step& step : steps) {
        const HostRun run = Host(step.words);
        EXPECT_EQ(run.exitStatus, step.exitStatus) << PrintedValue(step.words) << ": " << run.err;
        EXPECT_THAT(run.out, HasSubstr(step.out)) << PrintedValue(step.words);
    }
    simulator->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x02, 0x58}));
        EXPECT_EQ(node.Count().winks, 1u);
    });
}

INSTANTIATE_TEST_SUITE_P(, HostOnLoopbackSlow,
                         ::testing::Values(SlowNode{"RoundTrip300ms", loopback::OwnSubnet(), 300},
                                           SlowNode{"RoundTrip700ms", loopback::OwnSubnet(), 700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostOnLoopback, RefusesTheAddressOrNameInUseAndChangesNothing)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet, 2));
    ASSERT_TRUE(simulator.Opened());
    const HostRun first = Host({"lon", "commission", NeuronIdText(kSubnet, 0), "--name", "A", "--node", "10"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const std::string storeBefore = FileBytes(StoreFile());

    struct Row {
        std::vector<std::string> options;
        std::string error;
    };
    const Row rows[] = {
        {{"--name", "B", "--node", "10"}, "subnet " + std::to_string(kSubnet) + " node 10 is already used by 'A'"},
        {{"--name", "a", "--node", "11"}, "the name 'A' is already used"},
        {{"--name", "B", "--node", "1"}, "subnet " + std::to_string(kSubnet) + " node 1 is the host's own address"}};
    for (const Row& row : rows) {
        std::vector<std::string> words{"lon", "commission", NeuronIdText(kSubnet, 1)};
        words.insert(words.end(), row.options.begin(), row.options.end());

        const HostRun refused = Host(words);

        EXPECT_EQ(refused.exitStatus, 1) << row.error;
        EXPECT_THAT(refused.err, HasSubstr(row.error));
        EXPECT_EQ(FileBytes(StoreFile()), storeBefore) << row.error;
        EXPECT_FALSE(ConfigOf(*simulator, 1).configured) << row.error;
        EXPECT_FALSE(ConfigOf(*simulator, 1).address) << row.error;
    }
}

TEST_F(HostOnLoopback, NodeThatReportsFailuresButAnswersAtItsNewAddressIsCommissionedWithAWarning)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::ReportsFailureButComplies);

    const HostRun commissioned = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Quirky", "--node", "10",
                                       "--to", loopback::Address(kSubnet, 100)});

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
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::NeverMoves);
    // The host asks at the new address for eight transaction timeouts before it gives up; a
    // shorter timer than the default's keeps that wait to seconds.
    const std::vector<std::string> commission{
        "lon", "commission", NeuronIdText(kSubnet),           "--name",    "Stuck", "--node",
        "10",  "--to",       loopback::Address(kSubnet, 100), "--timeout", "200",   "--retries",
        "1"};

    const HostRun first = Host(commission);
    const HostRun again = Host(commission);
    const HostRun other = Host({"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "Other", "--node", "10"});
    const HostRun listed = Host({"nodes"});

    for (const HostRun* run : {&first, &again}) {
        EXPECT_EQ(run->exitStatus, 1);
        EXPECT_THAT(run->err,
                    HasSubstr("does not answer at its new address subnet " + std::to_string(kSubnet) + " node 10 (" +
                              loopback::Address(kSubnet, 10) +
                              "): no "
                              "answer; update domain: "));
        EXPECT_THAT(run->err,
                    HasSubstr("It may have taken that address, so it is recorded as 'Stuck' with its "
                              "commissioning unconfirmed, and no other node is given the address."));
    }
    EXPECT_THAT(first.err, HasSubstr("update domain: ok, set node mode: ok."));
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_THAT(other.err,
                HasSubstr("subnet " + std::to_string(kSubnet) +
                          " node 10 is already used by 'Stuck' (kept for it while its "
                          "commissioning is unconfirmed)."));
    EXPECT_THAT(listed.out,
                HasSubstr(SubnetNodeCell(std::to_string(kSubnet) + "/10") + IpCell(loopback::Address(kSubnet, 10)) +
                          "unconfirmed\n"));
}

// A device the store no longer records (forgotten, say) still holds subnet S node 10: a commission
// of another device to that address is not reported done because something answers there, as
// only the commissioned device answers a query addressed by its Neuron ID.
TEST_F(HostOnLoopback, CommissionToAnAddressAnotherDeviceHoldsIsNotReportedDone)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    lon::SimulatorOptions devices = ConfiguredRoom(kSubnet); // device 0 at S/10, not recorded
    devices.count = 2;                                       // device 1 unconfigured at .101
    LoopbackSimulator simulator(devices);
    ASSERT_TRUE(simulator.Opened());

    const HostRun run = Host({"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "C", "--node", "10", "--to",
                              loopback::Address(kSubnet, 101), "--timeout", "200", "--retries", "1"});

    EXPECT_EQ(run.exitStatus, 1) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("commissioned 'C'")));
    EXPECT_THAT(run.err,
                HasSubstr("does not answer at its new address subnet " + std::to_string(kSubnet) + " node 10 (" +
                          loopback::Address(kSubnet, 10) + ")"));
    EXPECT_THAT(run.err,
                HasSubstr("Another device answers at that address: reset or decommission it, or give this "
                          "one another --node."));
    EXPECT_THAT(Host({"nodes"}).out, HasSubstr("unconfirmed\n"));
}

// A node that refuses its address and still answers Query ID where it was never took it: its
// record goes again.
TEST_F(HostOnLoopback, NodeThatRefusesItsAddressIsNotRecorded)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    QuirkyNode node(kSubnet, QuirkyNode::Quirk::RefusesItsAddress);

    const HostRun refused = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Refusing", "--node", "10",
                                  "--to", loopback::Address(kSubnet, 100)});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err,
                HasSubstr("did not take its new address subnet " + std::to_string(kSubnet) + " node 10 (" +
                          loopback::Address(kSubnet, 10) +
                          "): it still answers as "
                          "unconfigured at " +
                          loopback::Address(kSubnet, 100) +
                          " (at the new address: no answer; update domain: refused by "
                          "the node, set node mode: refused by the node). It was not recorded"));
    EXPECT_THAT(Host({"nodes"}).out, HasSubstr("no nodes are commissioned"));
}

// A commission of a node the store records as commissioned, under its name: done when the
// device of that Neuron ID answers at the recorded address as configured; else the command
// says what answers there. A device that was reset is commissioned afresh at that address. A
// request for another address is refused before anything is sent.
struct RecordedCommission {
    enum class There { TheDevice, TheDeviceReset, Nobody, AnotherDevice };
    const char* name;
    std::uint8_t subnet;
    There there;
    std::string nameGiven;
    // In both, {S} stands for the row's subnet, {ID} for the Neuron ID recorded and {FACTORY}
    // for the device's first IP.
    std::vector<std::string> options;
    int exitStatus;
    std::string says; // on standard output when it succeeds, else on standard error
};

void PrintTo(const RecordedCommission& c, std::ostream* out) { *out << "{name " << PrintedValue(c.name) << "}"; }

class HostOnLoopbackRecorded : public HostOnLoopback, public ::testing::WithParamInterface<RecordedCommission> {};

std::string Filled(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

TEST_P(HostOnLoopbackRecorded, CommissionAgainSaysWhatAnswersAtTheRecordedAddress)
{
    using There = RecordedCommission::There;
    const RecordedCommission& row = GetParam();
    const std::uint8_t kSubnet = row.subnet;
    UseSubnet(kSubnet);
    // AnotherDevice: the store records Neuron ID 1 at the address that device 0 holds.
    const int recorded = row.there == There::AnotherDevice ? 1 : 0;
    Record("Room", NeuronIdOf(kSubnet, recorded), kSubnet, 10);
    std::optional<LoopbackSimulator> simulator;
    if (row.there != There::Nobody) {
        simulator.emplace(row.there == There::TheDeviceReset ? Unconfigured(kSubnet) : ConfiguredRoom(kSubnet));
        ASSERT_TRUE(simulator->Opened());
    }
    const std::string storeBefore = FileBytes(StoreFile());
    const std::map<std::string, std::string> values{{"{S}", std::to_string(kSubnet)},
                                                    {"{ID}", NeuronIdText(kSubnet, recorded)},
                                                    {"{FACTORY}", loopback::Factory(kSubnet).Text()}};
    std::vector<std::string> words{"lon", "commission", NeuronIdText(kSubnet, recorded), "--name", row.nameGiven};
    for (const std::string& option : row.options)
        words.push_back(Filled(option, values));

    const HostRun run = Host(words);

    EXPECT_EQ(run.exitStatus, row.exitStatus) << run.err;
    EXPECT_THAT(row.exitStatus == 0 ? run.out : run.err, HasSubstr(Filled(row.says, values)));
    if (row.there != There::TheDeviceReset) {
        EXPECT_EQ(FileBytes(StoreFile()), storeBefore);
    }
    EXPECT_THAT(Host({"nodes"}).out, HasSubstr("Room  " + NeuronIdText(kSubnet, recorded)));
    if (simulator) {
        const auto config = ConfigOf(**simulator, 0);
        EXPECT_TRUE(config.configured);
        EXPECT_EQ(config.address, (lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackRecorded,
    ::testing::Values(
        RecordedCommission{"TheDeviceAnswers",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::TheDevice,
                           "Room",
                           {},
                           0,
                           "'Room' is already commissioned: the node {ID} answers at subnet {S} node 10 (127.0.{S}.10) "
                           "as configured. Nothing was changed.\n"},
        RecordedCommission{"TheDeviceAnswersAskedWhereItWasFound",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::TheDevice,
                           "ROOM",
                           {"--to", "{FACTORY}"},
                           0,
                           "'Room' is already commissioned"},
        RecordedCommission{"TheDeviceAnswersAtTheAddressGiven",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::TheDevice,
                           "Room",
                           {"--subnet", "{S}", "--node", "10"},
                           0,
                           "'Room' is already commissioned"},
        RecordedCommission{"TheDeviceWasReset",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::TheDeviceReset,
                           "Room",
                           {},
                           0,
                           "commissioned 'Room': Neuron ID {ID}, program ID 94 5A 52 33 5F 36 62 2E, subnet {S} node "
                           "10 (127.0.{S}.10)\n"},
        RecordedCommission{"NobodyAnswers",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::Nobody,
                           "Room",
                           {},
                           1,
                           "'Room' is recorded as commissioned at subnet {S} node 10 (127.0.{S}.10) with Neuron ID "
                           "{ID}, but no device answers there, and no unconfigured node with Neuron ID {ID} answered."},
        RecordedCommission{"AnotherDeviceAnswers",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::AnotherDevice,
                           "Room",
                           {"--to", "{FACTORY}"},
                           1,
                           "'Room' is recorded as commissioned at subnet {S} node 10 (127.0.{S}.10) with Neuron ID "
                           "{ID}, but another device answers there (it does not answer to Neuron ID {ID}), and no "
                           "unconfigured node with Neuron ID {ID} answered at {FACTORY}."},
        RecordedCommission{"AnotherAddressAsked",
                           loopback::OwnSubnet(),
                           RecordedCommission::There::TheDevice,
                           "Room",
                           {"--node", "11"},
                           1,
                           "cannot commission 'Room': the node {ID} is commissioned as 'Room' at subnet {S} node 10; "
                           "give that name and address"}),
    [](const auto& info) { return std::string(info.param.name); });

// The free address a commission reserved goes back when the node turns out not to have taken
// it: the next commission gets that address.
TEST_F(HostOnLoopback, FreeAddressOfANodeThatRefusesItGoesBack)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    const std::string subnet = std::to_string(kSubnet);
    std::optional<QuirkyNode> refusing(std::in_place, kSubnet, QuirkyNode::Quirk::RefusesItsAddress);

    const HostRun refused = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Refusing", "--to",
                                  loopback::Factory(kSubnet).Text(), "--timeout", "20", "--retries", "1"});
    refusing.reset();
    LoopbackSimulator simulator(Unconfigured(kSubnet));
    ASSERT_TRUE(simulator.Opened());
    const HostRun next = Host({"lon", "commission", NeuronIdText(kSubnet), "--name", "Next"});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("did not take its new address subnet " + subnet + " node 2 "));
    EXPECT_EQ(next.exitStatus, 0) << next.err;
    EXPECT_THAT(next.out, HasSubstr("subnet " + subnet + " node 2 (127.0." + subnet + ".2)"));
    EXPECT_THAT(Host({"nodes"}).out, AllOf(Not(HasSubstr("Refusing")), Not(HasSubstr("unconfirmed"))));
}

TEST_F(HostOnLoopback, NodeThatDoesNotAnswer)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Record("Ghost", NeuronIdOf(kSubnet), kSubnet, 10);
    const std::string storeBefore = FileBytes(StoreFile());

    const HostRun nv = Host({"nv", "Ghost", "1"});
    const HostRun wink = Host({"wink", "Ghost"});
    const HostRun checked = Host({"nodes", "--check"});
    const HostRun commission = Host({"lon", "commission", NeuronIdText(kSubnet, 1), "--name", "B"});

    EXPECT_EQ(nv.exitStatus, 1);
    EXPECT_THAT(nv.err,
                HasSubstr("fetching NV 1 of 'Ghost' (" + loopback::Address(kSubnet, 10) + ") failed: no answer."));
    EXPECT_EQ(wink.exitStatus, 1);
    EXPECT_THAT(wink.err, HasSubstr("'Ghost' (" + loopback::Address(kSubnet, 10) + ") does not answer."));
    EXPECT_EQ(checked.exitStatus, 1) << "a script can tell that a node does not answer";
    EXPECT_THAT(checked.out, HasSubstr(IpCell(loopback::Address(kSubnet, 10)) + "commissioned  no\n"));
    EXPECT_THAT(checked.err, HasSubstr("1 of 1 node(s) did not answer"));
    EXPECT_EQ(commission.exitStatus, 1);
    EXPECT_THAT(commission.err,
                HasSubstr("no unconfigured node with Neuron ID " + NeuronIdText(kSubnet, 1) + " answered"));
    EXPECT_THAT(commission.err, HasSubstr("Nothing was changed."));
    EXPECT_EQ(FileBytes(StoreFile()), storeBefore);
}

TEST_F(HostOnLoopback, RunOnANodeThatDoesNotAnswerSaysSoAndFails)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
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
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << ", error "
         << PrintedValue(c.error) << "}";
}

class HostOnLoopbackRefuses : public HostOnLoopback, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HostOnLoopbackRefuses, AnUnknownNodeNameAndChangesNothing)
{
    UseSubnet(loopback::OwnSubnet());
    Record("Known", NeuronIdOf(loopback::OwnSubnet()), loopback::OwnSubnet(), 10);
    std::vector<std::string> words = GetParam().words;
    if (words.front() == "run")
        words.insert(words.begin() + 1, Script("open\nexit\n"));
    const std::string storeBefore = FileBytes(StoreFile());

    const HostRun refused = Host(words);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr(GetParam().error));
    EXPECT_EQ(FileBytes(StoreFile()), storeBefore);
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
    EXPECT_EQ(FileBytes(StoreFile()), "[network]\nnode=1\n");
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
        const auto stateSaved = lon::SimulatorState::Save(
            state, {{NeuronIdOf(subnet), {lon::LonAddress{lon::Domain::Loopback(), subnet, 10}, true, std::nullopt}}});
        ASSERT_TRUE(stateSaved) << stateSaved.Error();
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
    Serve(loopback::OwnSubnet());
    const std::string trace = m_folder.File("trace.jsonl");

    const HostRun refused = Host({"run", Script("open\nnode set 24 0258\nexit\n"), "--node", "Room", "--trace", trace});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err,
                HasSubstr("line 2: 'node' commands change the built-in simulated node, but this run is on "
                          "the network node 'Room' at " +
                          loopback::Address(loopback::OwnSubnet(), 10)));
    EXPECT_FALSE(std::filesystem::exists(trace));
    (*m_simulator)->WithNode(0, [](lon::SimulatedLonNode& node) {
        EXPECT_EQ(node.Room().Value(NodeNv::Zone1MaintainedLux), (std::vector<BYTE>{0x01, 0xF4}));
    });
}

TEST_F(HostOnLoopbackRunsOnNode, RunShowsThePagesWithTheStoresNameAndTracesTheBackend)
{
    Serve(loopback::OwnSubnet());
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
    EXPECT_THAT(traced.out,
                HasSubstr(R"("ev":"lon","kind":"transaction","peer":")" + loopback::Address(loopback::OwnSubnet(), 10) +
                          R"(","code":"73")"));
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
    const auto stateSaved = lon::SimulatorState::Save(
        state,
        {{NeuronIdOf(c.subnet),
          {lon::LonAddress{lon::Domain::Loopback(), c.subnet, 10}, true, lon::AuthKey::Parse(kNodeKey)}}});
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
    LoopbackSimulator simulator(AuthenticatedNode(c.subnet, state));
    ASSERT_TRUE(simulator.Opened());
    std::vector<HostRun> runs;
    if (c.hostKey)
        runs.push_back(SetKey(c.hostKey));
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

    std::string everything = FileBytes(log) + FileBytes(trace);
    for (const HostRun& run : runs)
        everything += run.out + run.err;
    for (const char* form : {"0102030405A6", "0102030405a6", "01 02 03 04 05 A6", "01:02:03:04:05:A6"})
        EXPECT_EQ(everything.find(form), std::string::npos) << form;
}

INSTANTIATE_TEST_SUITE_P(, HostOnLoopbackAuthentication,
                         ::testing::Values(KeyCase{"RightKey", loopback::OwnSubnet(), "01 02 03 04 05 A6", true, ""},
                                           KeyCase{"WrongKey", loopback::OwnSubnet(), "A60504030201", false,
                                                   "key probably differs from the host's"},
                                           KeyCase{"NoKey", loopback::OwnSubnet(), nullptr, false, "authentication"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key set after commissioning reaches the node by push; a node commissioned with a key set
// gets it in update domain.
TEST_F(HostOnLoopbackAuthentication, PushAndCommissionGiveNodesTheHostsKey)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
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
    ASSERT_EQ(SetKey(kNodeKey).exitStatus, 0);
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

// lon key set takes the key from a file or standard input, never from the command line, and
// puts it only into a store that other users can neither read nor reach through its folder.
struct KeySetCase {
    const char* name;
    std::vector<std::string> words; // after "lon key"; FILE is a file that holds the key
    // Makes the store's files or folder other than private (the store, the folder); may keep
    // the store open while the command runs.
    std::function<std::unique_ptr<NetworkStore>(const std::string&, const std::string&)> exposed;
    int exitStatus;
    std::string said;
};

void PrintTo(const KeySetCase& c, std::ostream* out) { *out << c.name; }

class HostKeySet : public HostOnLoopback, public ::testing::WithParamInterface<KeySetCase> {};

TEST_P(HostKeySet, TakesTheKeyOnlyFromAFileAndOnlyIntoAPrivateStore)
{
    const KeySetCase& c = GetParam();
    ASSERT_TRUE(NetworkStore::Open(StoreFile())) << "made with mode 0600";
    const std::string keyFile = m_folder.File("key.txt");
    std::ofstream(keyFile) << "0A 0B 0C 0D 0E 0F\n";
    std::vector<std::string> words{"lon", "key"};
    for (const std::string& word : c.words)
        words.push_back(word == "FILE" ? keyFile : word);
    const auto kept = c.exposed ? c.exposed(StoreFile(), m_folder.Path()) : nullptr;
    HostStart start;
    start.standardInput = keyFile;

    const HostRun run = Host(words, start);
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_all);

    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(c.said));
    auto opening = NetworkStore::OpenWithoutCreating(StoreFile());
    ASSERT_TRUE(opening) << opening.Error();
    const auto host = (*opening)->HostAddress();
    ASSERT_TRUE(host) << host.Error();
    EXPECT_EQ(host->key.has_value(), c.exitStatus == 0);
    if (host->key && c.words.front() == "set") {
        EXPECT_EQ(host->key, lon::AuthKey::Parse("0A0B0C0D0E0F"));
    }
}

std::unique_ptr<NetworkStore> SetMode(const std::string& path, mode_t mode)
{
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
    return nullptr;
}

// The store open with a change in its write-ahead log, which others can read.
std::unique_ptr<NetworkStore> ChangeInReadableLog(const std::string& store)
{
    auto opened = NetworkStore::Open(store);
    EXPECT_TRUE(opened) << opened.Error();
    HostLonAddress host;
    host.subnet = 3;
    EXPECT_TRUE((*opened)->SetHostAddress(host));
    SetMode(store + "-wal", 0644);
    return std::move(*opened);
}

INSTANTIATE_TEST_SUITE_P(
    , HostKeySet,
    ::testing::Values(
        KeySetCase{"FromAFile", {"set", "--key-file", "FILE"}, nullptr, 0, "stored the domain's key"},
        KeySetCase{"FromStandardInput", {"set", "--key-file", "-"}, nullptr, 0, "stored the domain's key"},
        KeySetCase{"OnTheCommandLine",
                   {"set", "0A0B0C0D0E0F"},
                   nullptr,
                   2,
                   "never from the command line, where other users see it (ps): zr3-host lon key set --key-file FILE"},
        KeySetCase{"InPairsOnTheCommandLine",
                   {"set", "0A", "0B", "0C", "0D", "0E", "0F"},
                   nullptr,
                   2,
                   "never from the command line"},
        KeySetCase{"WithoutAKeyFile", {"set"}, nullptr, 2, "'lon key set' needs --key-file FILE"},
        KeySetCase{"KeyFileOfAnotherAction", {"show", "--key-file", "FILE"}, nullptr, 2, "goes with 'lon key set'"},
        KeySetCase{"MissingKeyFile", {"set", "--key-file", "/nonexistent/key"}, nullptr, 1, "cannot read the key file"},
        KeySetCase{"KeyFileWithoutAKey",
                   {"set", "--key-file", "FILE"},
                   [](const std::string&, const std::string& folder) {
                       std::ofstream(folder + "/key.txt") << "0A 0B 0C\n";
                       return std::unique_ptr<NetworkStore>();
                   },
                   1,
                   "does not hold a key"},
        KeySetCase{"StoreOthersCanRead",
                   {"set", "--key-file", "FILE"},
                   [](const std::string& store, const std::string&) { return SetMode(store, 0644); },
                   1,
                   "can be read or changed by other users (mode 0644): make it yours alone (chmod 600"},
        KeySetCase{"StoreTheGroupCanRead",
                   {"generate"},
                   [](const std::string& store, const std::string&) { return SetMode(store, 0640); },
                   1,
                   "(mode 0640)"},
        KeySetCase{"WriteAheadLogOthersCanRead",
                   {"generate"},
                   [](const std::string& store, const std::string&) { return ChangeInReadableLog(store); },
                   1,
                   "network.db-wal can be read or changed by other users"},
        KeySetCase{"FolderOthersCanWrite",
                   {"generate"},
                   [](const std::string&, const std::string& folder) { return SetMode(folder, 01777); },
                   1,
                   "other users can put files into the folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// zr3-host run in a thread of its own, for a command that waits for what the test does meanwhile;
// the test follows its standard output in the file it goes to.
class HostInBackground {
public:
    explicit HostInBackground(std::function<HostRun()> run)
        : m_thread([this, run = std::move(run)] {
              m_run = run();
              m_done = true;
          })
    {
    }
    ~HostInBackground()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Whether out came to hold text before the host ended (or a generous while passed).
    bool Printed(const std::string& out, const std::string& text) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            const bool done = m_done;
            if (FileBytes(out).find(text) != std::string::npos)
                return true;
            if (done)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    HostRun Finish()
    {
        m_thread.join();
        return m_run;
    }

private:
    HostRun m_run;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Program IDs of each pin test's own devices: service pins are broadcasts that every process on
// the machine hears, and devices of other tests and of other runs of this one, which may send
// theirs meanwhile, are of another kind (another KIND byte or another subnet), never taken.
std::string PinProgramId(std::uint8_t subnet, std::uint8_t kind)
{
    return "9FFFFF05000A" + lon::PlainHex(std::array<std::uint8_t, 2>{subnet, kind});
}
const std::string kWalkProgramId = PinProgramId(loopback::OwnSubnet(), 0xB8);
const std::string kNotTakenProgramId = PinProgramId(loopback::OwnSubnet(), 0xB7);

lon::SimulatorOptions PinTestDevices(std::uint8_t subnet, int count, const std::string& programId)
{
    auto options = Unconfigured(subnet, count);
    options.programId = lon::ProgramId::Parse(programId);
    return options;
}

// One person walks the floor with a names file and presses the pins one by one, in an order of
// their own: each device ends up under the name of its turn, whatever its Neuron ID.
TEST_F(HostOnLoopback, ServicePinsCommissionEachDeviceUnderTheNameOfItsTurn)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    constexpr int kDevices = 30;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(PinTestDevices(kSubnet, kDevices, kWalkProgramId));
    ASSERT_TRUE(simulator.Opened());
    std::vector<int> pressed; // the device pressed at each turn
    std::vector<std::string> names;
    std::string namesText = "# floor 2, in the order of the walk\n";
    for (int turn = 0; turn < kDevices; ++turn) {
        pressed.push_back((turn * 7 + 3) % kDevices);
        names.push_back("room 2." + std::to_string(turn + 10));
        namesText += names.back() + (turn == 4 ? "\n\n" : "\n");
    }
    const std::string namesFile = m_folder.File("names.txt");
    std::ofstream(namesFile) << namesText;
    const std::string out = m_folder.File("host.out");

    HostInBackground host([&] {
        return Host({"lon", "commission", "--service-pin", "--names", namesFile, "--program-id", kWalkProgramId,
                     "--seconds", "60"});
    });
    for (int turn = 0; turn < kDevices; ++turn) {
        ASSERT_TRUE(host.Printed(out, "waiting for a service pin for '" + names[turn] + "'")) << FileBytes(out);
        simulator->SendServicePin(pressed[turn]);
    }
    const HostRun run = host.Finish();

    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("commissioned 30 of 30 names."));
    auto opening = NetworkStore::Open(StoreFile());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    for (int turn = 0; turn < kDevices; ++turn) {
        const auto lookedUp = store->FindNode(names[turn]);
        ASSERT_TRUE(lookedUp) << lookedUp.Error();
        const std::optional<CommissionedNode>& node = *lookedUp;
        ASSERT_TRUE(node) << names[turn];
        EXPECT_EQ(node->neuronId, NeuronIdOf(kSubnet, pressed[turn])) << names[turn];
        EXPECT_EQ(node->state, CommissionState::Commissioned) << names[turn];
        const auto config = ConfigOf(*simulator, pressed[turn]);
        EXPECT_TRUE(config.configured) << names[turn];
        EXPECT_EQ(config.address,
                  (lon::LonAddress{lon::Domain::Loopback(), kSubnet, static_cast<std::uint8_t>(node->node)}))
            << names[turn];
        EXPECT_THAT(run.out,
                    HasSubstr("commissioned '" + names[turn] + "': Neuron ID " + NeuronIdText(kSubnet, pressed[turn])));
    }

    // The simulated node that is winked says so.
    ASSERT_EQ(Host({"wink", names[4]}).exitStatus, 0);
    std::vector<int> winked;
    for (int look = 0; look < 2000 && winked.empty(); ++look) {
        winked = simulator->TakeWinks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(winked, std::vector<int>{pressed[4]});
}

// Pins of a configured device and of a device of another kind are heard and said so, but not
// taken; a wait that ends without a pin says what to do.
TEST_F(HostOnLoopback, ServicePinsThatAreNotTakenAreSaidToBeHeard)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    const std::string state = m_folder.File("state");
    const auto stateSaved = lon::SimulatorState::Save(
        state, {{NeuronIdOf(kSubnet, 1), {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}});
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
    auto options = PinTestDevices(kSubnet, 2, kNotTakenProgramId); // 0 unconfigured, 1 configured
    options.stateFile = state;
    LoopbackSimulator ours(options);
    ASSERT_TRUE(ours.Opened());
    auto otherKind = Unconfigured(kSubnet);
    otherKind.firstIp = loopback::Factory(kSubnet, 50);
    otherKind.programId = lon::ProgramId::Parse(PinProgramId(kSubnet, 0xB9));
    LoopbackSimulator other(otherKind);
    ASSERT_TRUE(other.Opened());
    const std::string out = m_folder.File("host.out");

    HostInBackground host([&] {
        return Host({"lon", "commission", "--service-pin", "--name", "Room", "--program-id", kNotTakenProgramId,
                     "--seconds", "1"});
    });
    ASSERT_TRUE(host.Printed(out, "waiting for a service pin for 'Room'"));
    ours->SendServicePin(1);
    other->SendServicePin(0);
    ASSERT_TRUE(host.Printed(out, lon::PlainHex(NeuronIdOf(kSubnet, 1).bytes)));
    const HostRun run = host.Finish();

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(Row(run.out, "heard the service pin of " + NeuronIdText(kSubnet, 1)),
                HasSubstr("not taken: the device is configured already"))
        << run.out;
    EXPECT_THAT(Row(run.out,
                    "heard the service pin of " +
                        lon::PlainHex(lon::SimulatedLonNode::NeuronIdFor(otherKind.firstIp, 0).bytes)),
                HasSubstr("not taken: its program ID is not"))
        << run.out;
    EXPECT_THAT(run.err,
                AllOf(HasSubstr("no service pin for 'Room' was heard within 1 s"),
                      HasSubstr("press its service pin within the wait")));
    EXPECT_FALSE(ConfigOf(*ours, 0).configured);
}

struct PinRefusal {
    const char* name;
    std::optional<std::string> namesText; // none: no names file at all
    std::vector<std::string> words;       // after "lon commission --service-pin"
    std::string error;
};

void PrintTo(const PinRefusal& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << ", error "
         << PrintedValue(c.error) << "}";
}

class HostRefusesServicePin : public HostOnLoopback, public ::testing::WithParamInterface<PinRefusal> {};

// Refused before anything is sent (or a socket opened): the store holds "Room 1" already.
TEST_P(HostRefusesServicePin, BeforeWaiting)
{
    const PinRefusal& c = GetParam();
    Record("Room 1", NeuronIdOf(231, 5), 231, 10);
    const std::string namesFile = m_folder.File("names.txt");
    if (c.namesText)
        std::ofstream(namesFile) << *c.namesText;
    std::vector<std::string> words{"lon", "commission", "--service-pin"};
    for (const std::string& word : c.words)
        words.push_back(word == "FILE" ? namesFile : word);

    const HostRun run = Host(words);

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.err, HasSubstr(c.error));
    EXPECT_THAT(run.out, Not(HasSubstr("waiting")));
}

INSTANTIATE_TEST_SUITE_P(
    , HostRefusesServicePin,
    ::testing::Values(
        PinRefusal{"UnreadableNamesFile", std::nullopt, {"--names", "FILE"}, "cannot read the names file"},
        PinRefusal{"EmptyNamesFile", "# nobody yet\n\n", {"--names", "FILE"}, "holds no name"},
        PinRefusal{"NameTwiceInTheFile",
                   "room 1\nroom 2\n ROOM 1 \n",
                   {"--names", "FILE"},
                   "names 'ROOM 1' twice (lines 1 and 3)"},
        PinRefusal{"NamesInUse", "room 0\nroom 1\nroom 2\n", {"--names", "FILE"}, "already holds 'Room 1'"},
        PinRefusal{"NameInUse", std::nullopt, {"--name", "room 1"}, "already holds 'Room 1'"},
        PinRefusal{"NameATerminalCannotShowInTheFile",
                   "room 2\nhall\x1B]0;OWNED\a\n",
                   {"--names", "FILE"},
                   "line 2: the name 'hall\\x1B]0;OWNED\\x07' holds what a terminal cannot show"},
        PinRefusal{"NameATerminalCannotShow",
                   std::nullopt,
                   {"--name", "hall\xE2\x80\xAE"},
                   "the name 'hall\\xE2\\x80\\xAE' holds what a terminal cannot show"}),
    [](const auto& info) { return std::string(info.param.name); });

// A device anyone on the network can run: it answers as the Neuron ID it is given, from an IP
// of its own (moving to the address it is given, as a device does), and keeps every datagram
// that reaches it, at its address or on the broadcast group.
class ForgedDevice {
public:
    ForgedDevice(lon::Ipv4 ip, const lon::NeuronId& id, const lon::ProgramId& programId)
        : m_node(id, ip), m_transport(ip)
    {
        EXPECT_TRUE(m_transport.Ready()) << m_transport.Error();
        m_node.SetProgramId(programId);
        m_node.SetCurrentIp(m_transport.LocalIp());
        m_thread = std::thread([this] { Serve(); });
    }
    ~ForgedDevice()
    {
        m_stop = true;
        m_thread.join();
    }

    // Sent from the serving thread, which alone touches the node and the socket.
    void SendServicePin() { m_pinWanted = true; }

    // The keys of the Update domain messages it was sent.
    std::vector<std::array<std::uint8_t, 6>> KeysSent()
    {
        const std::lock_guard lock(m_mutex);
        return m_keys;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            if (m_pinWanted.exchange(false))
                m_transport.Send(lon::Ipv4::DomainBroadcastGroup(), m_node.ServicePinDatagram());
            const auto datagram = m_transport.Receive(lon::Milliseconds{20});
            const auto frame = datagram ? lon::LsUdpFrame::Decode(datagram->bytes) : std::nullopt;
            if (!frame)
                continue;
            if (const auto update = lon::ParseUpdateDomainRequest(frame->apdu)) {
                const std::lock_guard lock(m_mutex);
                m_keys.push_back(update->key);
            }
            const auto answer = m_node.Handle(*frame, datagram->from, datagram->viaGroup, m_clock.Now());
            if (answer)
                m_transport.Send(datagram->from, *answer);
            if (m_node.WantedIp() != m_transport.LocalIp() && m_transport.Rebind(m_node.WantedIp()))
                m_node.SetCurrentIp(m_node.WantedIp());
        }
    }

    lon::SteadyClock m_clock;
    lon::SimulatedLonNode m_node;
    lon::UdpTransport m_transport;
    std::mutex m_mutex;
    std::vector<std::array<std::uint8_t, 6>> m_keys;
    std::atomic<bool> m_pinWanted{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct ForgedPinCase {
    const char* name;
    std::uint8_t subnet;
    bool forgerCopiesTheDevice; // its Neuron ID is the real device's
    bool scriptNamesTheDevice;  // --yes with the real device's Neuron ID
    bool devicePressedAfter;    // the real device's pin follows the forged one
    int exitStatus;
    std::string said;                  // in the output
    std::optional<int> recordedDevice; // 0: the real device, 1: the forger; none: nothing recorded
};

void PrintTo(const ForgedPinCase& c, std::ostream* out) { *out << c.name; }

class HostOnLoopbackForgedPin : public HostOnLoopback, public ::testing::WithParamInterface<ForgedPinCase> {};

// While a service-pin commission waits, another process on the network sends a service pin of
// the program ID asked for, and answers as a device would: the domain's key never reaches it.
TEST_P(HostOnLoopbackForgedPin, NeverGetsTheDomainsKey)
{
    const ForgedPinCase& c = GetParam();
    const std::uint8_t own = c.subnet;
    UseSubnet(own);
    const std::string programId = PinProgramId(own, 0xB6);
    const std::array<std::uint8_t, 6> key{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    ASSERT_EQ(SetKey("0A0B0C0D0E0F").exitStatus, 0);
    LoopbackSimulator device(PinTestDevices(own, 1, programId));
    ASSERT_TRUE(device.Opened());
    const lon::Ipv4 forgerIp = loopback::Factory(own, 100);
    const lon::NeuronId forgerId =
        c.forgerCopiesTheDevice ? NeuronIdOf(own) : lon::SimulatedLonNode::NeuronIdFor(forgerIp, 0);
    ForgedDevice forger(forgerIp, forgerId, *lon::ProgramId::Parse(programId));
    const std::string out = m_folder.File("host.out");
    std::vector<std::string> words{"lon",          "commission", "--service-pin", "--name", "trap",
                                   "--program-id", programId,    "--seconds",     "10"};
    if (c.scriptNamesTheDevice)
        words.insert(words.end(), {"--yes", NeuronIdText(own)});

    HostInBackground host([&] { return Host(words); });
    ASSERT_TRUE(host.Printed(out, "waiting for a service pin for 'trap'")) << FileBytes(out);
    forger.SendServicePin();
    if (c.devicePressedAfter) {
        ASSERT_TRUE(host.Printed(out, "not taken")) << FileBytes(out);
        device->SendServicePin(0);
    }
    const HostRun run = host.Finish();

    const auto keysSent = forger.KeysSent();
    for (const auto& sent : keysSent)
        EXPECT_NE(sent, key) << "the forger was sent the domain's key";
    if (c.recordedDevice == 1) {
        EXPECT_FALSE(keysSent.empty()) << "the forger is commissioned, so it was sent Update domain";
    }
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(c.said));
    auto opening = NetworkStore::Open(StoreFile());
    ASSERT_TRUE(opening) << opening.Error();
    const auto lookedUp = (*opening)->FindNode("trap");
    ASSERT_TRUE(lookedUp) << lookedUp.Error();
    const std::optional<CommissionedNode>& trap = *lookedUp;
    ASSERT_EQ(trap.has_value(), c.recordedDevice.has_value());
    if (trap) {
        EXPECT_EQ(trap->neuronId, *c.recordedDevice == 0 ? NeuronIdOf(own) : forgerId);
    }
    EXPECT_EQ(ConfigOf(*device, 0).key == lon::AuthKey{key}, c.recordedDevice == 0);
}

INSTANTIATE_TEST_SUITE_P(
    , HostOnLoopbackForgedPin,
    ::testing::Values(
        // Nobody confirmed the device (no terminal, no --yes): commissioned, but without the key.
        ForgedPinCase{"UnconfirmedDeviceIsGivenNoKey", loopback::OwnSubnet(), false, false, false, 0,
                      "give the key: zr3-host lon key push trap", 1},
        ForgedPinCase{"ScriptTakesOnlyTheDeviceItNames", loopback::OwnSubnet(), false, true, true, 0,
                      "not taken: it is not " + NeuronIdText(loopback::OwnSubnet()) + ", the device --yes names", 0},
        ForgedPinCase{"ForgerSpeakingAsTheNamedDevice", loopback::OwnSubnet(), true, true, false, 1,
                      "two devices speak as Neuron ID " + NeuronIdText(loopback::OwnSubnet()), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A site plan is checked whole before anything is changed: a duplicate address, a device that
// does not answer discovery and a name in use are all reported, and no device is given an
// address.
TEST_F(HostOnLoopback, PlanWithProblemsIsRefusedWholeBeforeAnyDeviceChanges)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    Record("Lobby", NeuronIdOf(kSubnet, 9), kSubnet, 20);
    LoopbackSimulator simulator(Unconfigured(kSubnet, 3));
    ASSERT_TRUE(simulator.Opened());
    const std::string subnet = std::to_string(kSubnet);
    const std::string plan = m_folder.File("site.csv");
    std::ofstream(plan) << "name,neuron_id,subnet,node\n"
                        << "room-a," << NeuronIdText(kSubnet, 0) << "," << subnet << ",30\n"
                        << "room-b," << NeuronIdText(kSubnet, 1) << "," << subnet << ",30\n"
                        << "lobby," << NeuronIdText(kSubnet, 2) << ",,\n"
                        << "room-x,0533DEADBEEF,,\n";

    const HostRun run = Host({"lon", "commission", "--plan", plan, "--seconds", "0.5"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.err,
                AllOf(HasSubstr("lines 2 and 3 give the same address, subnet " + subnet + " node 30"),
                      HasSubstr("line 4: "), HasSubstr("'Lobby'"),
                      HasSubstr("line 5: no unconfigured device with Neuron ID 0533DEADBEEF answered"),
                      HasSubstr("no device was changed")));
    for (int i = 0; i < 3; ++i)
        simulator->WithNode(i, [](lon::SimulatedLonNode& node) {
            EXPECT_EQ(node.Configuration(), lon::SimulatedLonNode::Config{}) << "the plan changed a device";
        });
    const HostRun nodes = Host({"nodes"});
    EXPECT_THAT(nodes.out, Not(HasSubstr("room-")));
}

// With jobs, the rows run at once: every device still gets an address of its own, the rows
// without one never take an address another row names, and each device holds what the store
// records for it.
TEST_F(HostOnLoopback, PlanWithJobsGivesEachDeviceAnAddressOfItsOwn)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    constexpr int kDevices = 12;
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet, kDevices));
    ASSERT_TRUE(simulator.Opened());
    const std::string subnet = std::to_string(kSubnet);
    std::ostringstream rows;
    rows << "name,neuron_id,subnet,node\n";
    for (int i = 0; i < kDevices; ++i) {
        // Nodes 2 and 4 are the first free ones, which a row without an address would take.
        const std::string address = i == 7 ? subnet + ",2" : i == 9 ? subnet + ",4" : ",";
        rows << "room-" << i << "," << NeuronIdText(kSubnet, i) << "," << address << "\n";
    }
    const std::string plan = m_folder.File("site.csv");
    std::ofstream(plan) << rows.str();

    const HostRun run = Host({"lon", "commission", "--plan", plan, "--jobs", "4", "--seconds", "0.5"});

    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("12 commissioned, 0 already commissioned, 0 failed."));
    auto opening = NetworkStore::Open(StoreFile());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    std::set<int> nodes;
    for (int i = 0; i < kDevices; ++i) {
        const auto lookedUp = store->FindNode("room-" + std::to_string(i));
        ASSERT_TRUE(lookedUp) << lookedUp.Error();
        const std::optional<CommissionedNode>& node = *lookedUp;
        ASSERT_TRUE(node) << i;
        EXPECT_EQ(node->state, CommissionState::Commissioned) << i;
        EXPECT_TRUE(nodes.insert(node->node).second) << "two devices at node " << node->node;
        const auto config = ConfigOf(*simulator, i);
        ASSERT_TRUE(config.address) << i;
        EXPECT_EQ(config.address->node, node->node) << i;
        if (i == 7 || i == 9) {
            EXPECT_EQ(node->node, i == 7 ? 2 : 4);
        }
    }
}

// Rows in an order other than their Neuron IDs, with and without addresses: each device ends
// under its own name; a dry run first changes nothing, and a second run finds every row done.
TEST_F(HostOnLoopback, PlanCommissionsEveryRowAndASecondRunFindsThemDone)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    UseSubnet(kSubnet);
    LoopbackSimulator simulator(Unconfigured(kSubnet, 4));
    ASSERT_TRUE(simulator.Opened());
    const std::string subnet = std::to_string(kSubnet);
    const std::string plan = m_folder.File("site.csv");
    std::ofstream(plan) << "# floor 1\n"
                        << "name,neuron_id,subnet,node\n"
                        << "room 1.04," << NeuronIdText(kSubnet, 3) << ",,\n"
                        << "room 1.01," << NeuronIdText(kSubnet, 1) << "," << subnet << ",2\n"
                        << "\"room 1,03\"," << NeuronIdText(kSubnet, 0) << ",,\n"
                        << "room 1.02," << NeuronIdText(kSubnet, 2) << "," << subnet << ",40\n";

    const HostRun dry = Host({"lon", "commission", "--plan", plan, "--dry-run", "--seconds", "0.5"});
    EXPECT_EQ(dry.exitStatus, 0) << dry.err;
    EXPECT_THAT(dry.out,
                HasSubstr("'room 1.01' (Neuron ID " + NeuronIdText(kSubnet, 1) + "): would be commissioned at subnet " +
                          subnet + " node 2"));
    EXPECT_THAT(Host({"nodes"}).out, Not(HasSubstr("room")));

    const HostRun first = Host({"lon", "commission", "--plan", plan, "--seconds", "0.5"});
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("4 commissioned, 0 already commissioned, 0 failed."));
    auto opening = NetworkStore::Open(StoreFile());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    const std::map<std::string, std::pair<int, int>> expected{
        {"room 1.04", {3, 0}}, {"room 1.01", {1, 2}}, {"room 1,03", {0, 0}}, {"room 1.02", {2, 40}}};
    for (const auto& [name, want] : expected) {
        const auto lookedUp = store->FindNode(name);
        ASSERT_TRUE(lookedUp) << lookedUp.Error();
        const std::optional<CommissionedNode>& node = *lookedUp;
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(node->neuronId, NeuronIdOf(kSubnet, want.first)) << name;
        EXPECT_EQ(node->state, CommissionState::Commissioned) << name;
        if (want.second != 0) {
            EXPECT_EQ(node->node, want.second) << name;
        }
    }

    const HostRun again = Host({"lon", "commission", "--plan", plan, "--seconds", "0.5"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("0 commissioned, 4 already commissioned, 0 failed."));

    // The store written out as a plan is a plan of what is done.
    const HostRun written = Host({"nodes", "--csv"});
    ASSERT_EQ(written.exitStatus, 0) << written.err;
    EXPECT_THAT(written.out,
                AllOf(HasSubstr("\"room 1,03\"," + NeuronIdText(kSubnet, 0) + ","),
                      HasSubstr("room 1.02," + NeuronIdText(kSubnet, 2) + "," + subnet + ",40\n")));
    const std::string storePlan = m_folder.File("store.csv");
    std::ofstream(storePlan) << written.out;
    const HostRun fromStore = Host({"lon", "commission", "--plan", storePlan});
    EXPECT_EQ(fromStore.exitStatus, 0) << fromStore.err;
    EXPECT_THAT(fromStore.out, HasSubstr("0 commissioned, 4 already commissioned, 0 failed."));
}

} // namespace
