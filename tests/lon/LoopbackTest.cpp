// End to end over real UDP on loopback: the host's client and LonNode against simulated nodes
// served from this process. Each test runs on its process's leased subnet (see LoopbackNetwork.h).
#include "host/lon/LonClient.h"
#include "host/lon/LonNode.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/NodeVariables.h"
#include "host/simulator/SimulatorState.h"
#include "tests/lon/support/EventCounter.h"
#include "tests/lon/support/FakeClock.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lon;

// These tests wait in real time, so the transmit timer is short: a node that is gone costs a
// fraction of a second, not the default timeout.
const TransactionSettings kQuick{Milliseconds{20}, 3};

// The room is not live, because the tests compare NV values with what they wrote. The seed follows
// the subnet, so the same subnet starts from the same seed.
SimulatorOptions Options(std::uint8_t subnet, int count = 1)
{
    SimulatorOptions options;
    options.firstIp = loopback::Factory(subnet);
    options.count = count;
    options.liveRoom = false;
    options.seed = subnet;
    return options;
}

// The result points into the vector: it is null when the node was not found, and it dangles once
// the vector is assigned again or destroyed.
const DiscoveredNode* Find(const std::vector<DiscoveredNode>& found, const NeuronId& id)
{
    auto it = std::find_if(found.begin(), found.end(),
                           [&](const DiscoveredNode& node) { return node.identity.neuronId == id; });
    return it == found.end() ? nullptr : &*it;
}

// Removes what an earlier run left, so a test starts without a state. Call it once per test and
// keep the path: a second call would delete the file just written.
std::string StateFile(std::uint8_t subnet)
{
    std::string path = testing::TempDir() + "zr3-node-state-" + std::to_string(subnet);
    std::remove(path.c_str());
    return path;
}

// A state file that has node 0 of the subnet's simulator commissioned as node 10.
void WriteCommissioned(const std::string& path, std::uint8_t subnet)
{
    SimulatorState::Nodes nodes;
    nodes[SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), 0)] =
        SimulatedLonNode::Config{LonAddress{Domain::Loopback(), subnet, 10}, true, std::nullopt};
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    const auto stateSaved = SimulatorState::Save(path, nodes);
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
}

// Port 2541 of ip held by the test, as another program would hold it; Held() is false when
// someone else has it.
class HeldAddress {
public:
    // No address reuse is asked for, so the bind fails while another socket holds the same address
    // and port. Every failure ends with the descriptor at -1, which is all that Held() looks at.
    explicit HeldAddress(Ipv4 ip) : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(ip.HostOrder());
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ~HeldAddress()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had gone to
    // another socket.
    HeldAddress(const HeldAddress&) = delete;
    HeldAddress& operator=(const HeldAddress&) = delete;

    bool Held() const { return m_socket >= 0; }
    // The datagram leaves from the held address, since the socket is bound to it. Without a held
    // address sendto fails with -1, which never equals the size, so the result is false.
    bool Send(Ipv4 to, ByteView bytes) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(to.HostOrder());
        return ::sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                        sizeof address) == static_cast<ssize_t>(bytes.size());
    }

private:
    int m_socket;
};

// The temporary binds the address and lets it go before the function returns, so asking does not
// keep it. The answer holds for that moment only, so a test must first make sure that the node has
// moved.
bool Free(Ipv4 ip) { return HeldAddress(ip).Held(); }

// Linux lists one directory per thread of the process here, including threads that the test did
// not start itself; callers therefore compare two counts.
int ThreadsOfThisProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

class Host {
public:
    // An ASSERT cannot be used in a constructor, so a transport that did not open marks the test
    // failed and the test carries on.
    explicit Host(std::uint8_t subnet, TransactionSettings settings = kQuick)
        : transport(loopback::Host(subnet)), client(transport, clock, loopback::HostAddress(subnet), settings, subnet)
    {
        EXPECT_TRUE(transport.Ready()) << transport.Error();
    }

    // value() relies on the pair having a derived address, which in the loopback domain takes a
    // subnet from 1 and a node from 1 to 127.
    NodeAddress Node(std::uint8_t subnet, std::uint8_t node) const
    {
        return NodeAddress::Derived(Domain::Loopback(), subnet, node).value();
    }

    // The order matters: the client is built from the clock and the transport, so both must be
    // declared before it, and they are then destroyed after it.
    SteadyClock clock;
    UdpTransport transport;
    LonClient client;
};

TEST(LoopbackTest, DiscoverFindsNodesByBroadcastAndByAddress)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    // The host listens before the simulator starts. The nodes send their service pins on start,
    // and a socket opened afterwards would miss them.
    Host host(kSubnet);
    LoopbackSimulator simulator(Options(kSubnet, 2));
    ASSERT_TRUE(simulator.Opened());
    const NeuronId first = SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 0);
    const NeuronId second = SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 1);

    std::vector<DiscoveredNode> found = host.client.Discover(Milliseconds{300});
    for (const NeuronId& id : {first, second}) {
        const DiscoveredNode* node = Find(found, id);
        ASSERT_NE(node, nullptr) << id.Text();
        EXPECT_TRUE(node->answeredQuery);
        EXPECT_TRUE(node->sentServicePin) << "the pin it sent on start";
        EXPECT_EQ(node->identity.programId.Text(), "94 5A 52 33 5F 36 62 2E");
    }
    EXPECT_EQ(Find(found, second)->ip, loopback::Factory(kSubnet, 1));

    // Asks one address instead of the group, so only the second node may show up. The start-up
    // pins were already read by the first call and cannot bring the first node back in.
    found = host.client.Discover(Milliseconds{150}, loopback::Factory(kSubnet, 1));
    ASSERT_NE(Find(found, second), nullptr);
    EXPECT_EQ(Find(found, first), nullptr);
}

TEST(LoopbackTest, CommissionThenFetchAndUpdate)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    Host host(kSubnet);
    LoopbackSimulator simulator(Options(kSubnet));
    ASSERT_TRUE(simulator.Opened());
    const NeuronId id = SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 0);

    // Both calls go by neuron ID, as the node has no address in the domain yet. The address comes
    // first and the state second; once configured, the node is reached at the IP derived from
    // subnet and node 10.
    ASSERT_EQ(host.client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 10}), LonResult::Ok);
    ASSERT_EQ(host.client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
    const NodeAddress node = host.Node(kSubnet, 10);
    NodeStatus status;
    ASSERT_EQ(host.client.QueryStatus(node, status), LonResult::Ok);
    EXPECT_EQ(status.state, kStateConfigured);
    // The lambda captures nothing, so it asks for the subnet again; this works because a process
    // keeps the one subnet it leased.
    simulator->WithNode(0, [](SimulatedLonNode& simulated) {
        EXPECT_EQ(simulated.CurrentIp(), (Ipv4{{127, 0, loopback::OwnSubnet(), 10}}));
    });

    Bytes value;
    ASSERT_EQ(host.client.FetchNv(node, NodeNv::Zone1MaintainedLux, value), LonResult::Ok);
    // The starting value, 01 F4, is 500; the write below makes it 02 58, which is 600, so a write
    // that did nothing would be seen.
    EXPECT_EQ(value, (Bytes{0x01, 0xF4}));

    // The name is a label from the caller and plays no part in the addressing, so it need not
    // match the leased subnet.
    LonNode lonNode(host.client, host.clock, node, "Room 201.10");
    const BYTE written[] = {0x02, 0x58};
    ASSERT_EQ(lonNode.Write(NodeNv::Zone1MaintainedLux, written, 2), 0);
    BYTE buffer[32] = {};
    LONG copied = 0;
    ASSERT_EQ(lonNode.Read(NodeNv::Zone1MaintainedLux, buffer, 32, copied), 0);
    EXPECT_EQ(Bytes(buffer, buffer + copied), (Bytes{0x02, 0x58}));
    simulator->WithNode(0, [](SimulatedLonNode& simulated) {
        EXPECT_EQ(simulated.Room().Value(NodeNv::Zone1MaintainedLux), (Bytes{0x02, 0x58}));
    });
    EXPECT_EQ(host.client.Wink(node), LonResult::Ok);
}

TEST(LoopbackTest, LossyNetworkReadsTrueValuesAndNeverWritesTwice)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const std::string state = StateFile(kSubnet);
    // The node starts commissioned from the file, since commissioning it over a network that loses
    // datagrams could itself fail.
    WriteCommissioned(state, kSubnet);
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    options.lossPercent = 30;
    Host host(kSubnet);
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    // No back-off: every call goes to the network, so that every loss shows.
    LonNode node(host.client, host.clock, host.Node(kSubnet, 10), "lossy", Milliseconds{0});

    int writes = 0;
    int goodReads = 0;
    for (int i = 1; i <= 40; ++i) {
        // The value changes each round, so an answer left over from an earlier round cannot pass
        // for the present one.
        const BYTE value[] = {0x10, static_cast<BYTE>(i)};
        ++writes;
        // The result is ignored on purpose: a write may fail because only its answer was lost, and
        // the node then has the new value all the same. The read is therefore compared with what
        // the node holds, not with what was sent.
        node.Write(NodeNv::Pir1HoldTime, value, 2);
        BYTE buffer[32] = {};
        LONG copied = 0;
        if (node.Read(NodeNv::Pir1HoldTime, buffer, 32, copied) != 0)
            continue;
        ++goodReads;
        simulator->WithNode(0, [&](SimulatedLonNode& simulated) {
            EXPECT_EQ(Bytes(buffer, buffer + copied), simulated.Room().Value(NodeNv::Pir1HoldTime)) << "round " << i;
        });
    }
    // Guards against a test that proves nothing: if nearly all reads failed, the comparison above
    // would hardly ever run.
    EXPECT_GE(goodReads, 20);
    simulator->WithNode(0, [&](SimulatedLonNode& simulated) {
        // At most, not exactly: a write whose every datagram was lost is never applied. A count
        // above the number of writes would mean that a repeat was applied as a new update.
        EXPECT_LE(simulated.Count().updatesApplied, static_cast<std::uint64_t>(writes));
        EXPECT_GT(simulated.Count().repeatsAnswered, 0u) << "loss made the host repeat itself";
    });
}

// Answers slower than the transmit timer: every transaction is repeated, the node answers the
// repeats from its cache, and the spare answers arrive during later transactions.
TEST(LoopbackTest, SlowNetworkAnswersEachTransactionOnce)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const std::string state = StateFile(kSubnet);
    WriteCommissioned(state, kSubnet);
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    // The answer takes at least 30 ms and the timer runs out after 20, so the host has repeated
    // its request before the first answer can arrive.
    options.latency = Milliseconds{30};
    Host host(kSubnet, TransactionSettings{Milliseconds{20}, 3});
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    const NodeAddress node = host.Node(kSubnet, 10);

    for (std::uint8_t i = 1; i <= 5; ++i) {
        // The second byte is the round. If the fetch took a spare answer from the round before, it
        // would read 20 01 where 20 02 was just written.
        const Bytes value{0x20, i};
        ASSERT_EQ(host.client.UpdateNv(node, NodeNv::Pir2HoldTime, value), LonResult::Ok);
        Bytes read;
        ASSERT_EQ(host.client.FetchNv(node, NodeNv::Pir2HoldTime, read), LonResult::Ok);
        EXPECT_EQ(read, value);
    }
    simulator->WithNode(0, [](SimulatedLonNode& simulated) {
        // Exactly one per round, although each update was sent more than once: the repeats got the
        // stored answer and did not write again.
        EXPECT_EQ(simulated.Count().updatesApplied, 5u);
        EXPECT_GT(simulated.Count().repeatsAnswered, 0u);
    });
    EXPECT_GT(host.client.Dropped(), 0u) << "the spare answers were not taken for later ones";
}

TEST(LoopbackTest, StoppedNodeFailsFastAndRecovers)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const std::string state = StateFile(kSubnet);
    WriteCommissioned(state, kSubnet);
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    Host host(kSubnet);
    // The back-off runs on a clock that moves only when told, while the client waits in real time.
    // However long the timeouts take, the back-off cannot end by itself in the middle of the test.
    FakeClock backOffClock;
    // Declared before the node, which keeps a pointer to it, so that it is destroyed after the
    // node.
    EventCounter events;
    LonNode node(host.client, backOffClock, host.Node(kSubnet, 10), "stopped");
    node.SetObserver(&events);
    // Held by pointer so that the simulator can be stopped and started again within the test while
    // the host keeps its socket.
    auto simulator = std::make_unique<LoopbackSimulator>(options);
    ASSERT_TRUE(simulator->Opened());

    BYTE buffer[32] = {};
    LONG copied = 0;
    ASSERT_EQ(node.Read(NodeNv::Zone1Light1Level, buffer, 32, copied), 0);
    // Destroying the simulator closes the node's socket, so from here on nothing answers at its
    // address.
    simulator.reset();

    // One Zone 1 tick: one transaction times out, the other reads fail at once.
    const LONG tick[] = {30, 32, 26, 21, 20, 23, 10, 12};
    for (LONG nv : tick)
        EXPECT_EQ(node.Read(nv, buffer, 32, copied), LonNode::kNoAnswer);
    EXPECT_EQ(events.counts["timeout"], 1);
    // Eight reads: the first runs into the timeout and starts the back-off, and the other seven
    // are refused without being sent.
    EXPECT_EQ(events.counts["back-off"], 7);
    EXPECT_FALSE(node.Answers());

    // The state file still has the node commissioned as node 10, so it comes back at the address
    // the host already uses.
    simulator = std::make_unique<LoopbackSimulator>(options);
    ASSERT_TRUE(simulator->Opened());
    EXPECT_EQ(node.Read(NodeNv::Zone1Light1Level, buffer, 32, copied), LonNode::kNoAnswer) << "still backing off";
    backOffClock.Advance(LonNode::kDefaultBackOff);
    EXPECT_EQ(node.Read(NodeNv::Zone1Light1Level, buffer, 32, copied), 0);
    EXPECT_TRUE(node.Answers());
    // Still the one from the tick: neither the refused read nor the one that succeeded added a
    // timeout.
    EXPECT_EQ(events.counts["timeout"], 1);
}

TEST(LoopbackTest, SimulatorKeepsItsCommissioningInTheStateFile)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const std::string state = StateFile(kSubnet);
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    Host host(kSubnet);
    const NeuronId id = SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 0);
    {
        // The block ends the first simulator before the file is read and before a second one asks
        // for the same addresses.
        LoopbackSimulator simulator(options);
        ASSERT_TRUE(simulator.Opened());
        ASSERT_EQ(host.client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 12}), LonResult::Ok);
        ASSERT_EQ(host.client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
    }
    auto saved = SimulatorState::Load(state);
    ASSERT_TRUE(saved) << saved.Error();
    ASSERT_EQ(saved->count(id), 1u);
    // The host has no key set, and its domain update then carries six FF bytes, which the node
    // stores as its key. The saved entry therefore has a key, unlike one written without any.
    const AuthKey placeholder{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    EXPECT_EQ(saved->at(id),
              (SimulatedLonNode::Config{LonAddress{Domain::Loopback(), kSubnet, 12}, true, placeholder}));

    // Nothing commissions the node this time: if it answers at the address of node 12, that can
    // only come from the file.
    LoopbackSimulator restarted(options);
    ASSERT_TRUE(restarted.Opened());
    NodeStatus status;
    EXPECT_EQ(host.client.QueryStatus(host.Node(kSubnet, 12), status), LonResult::Ok);
    const auto found = host.client.Discover(Milliseconds{100}, loopback::Factory(kSubnet));
    const DiscoveredNode* node = Find(found, id);
    // The node may still be listed because of the service pin it sent on start, so being found is
    // allowed; only an answer to the query is not.
    EXPECT_TRUE(node == nullptr || !node->answeredQuery) << "a configured node does not answer query ID";
}

TEST(LoopbackTest, StateFileThatIsNotOursIsRefused)
{
    const std::string path = StateFile(loopback::OwnSubnet());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the simulator opens the file.
    std::ofstream(path) << "hello\n";
    SimulatorOptions options = Options(loopback::OwnSubnet());
    options.stateFile = path;
    SteadyClock clock;
    // Uses the simulator directly, without the wrapper that serves it, because only the result of
    // Open() matters here.
    NodeSimulator simulator(options, clock);
    const auto opened = simulator.Open();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.Error().find("is not a zr3-node state file"), std::string::npos) << opened.Error();
    std::ifstream in(path);
    // The extra parentheses keep the compiler from reading this line as the declaration of a
    // function.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "hello\n") << "left unchanged";
}

// Anyone may make a node unconfigured again; it then returns to its factory address, and every
// address it leaves is free at once (nothing stays bound there, nothing queues there).
TEST(LoopbackTest, NodeThatMovesLeavesNothingBoundBehind)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const Ipv4 factory = loopback::Factory(kSubnet);
    const Ipv4 derived{{127, 0, kSubnet, 10}};
    Host host(kSubnet);
    LoopbackSimulator simulator(Options(kSubnet));
    ASSERT_TRUE(simulator.Opened());
    const NeuronId id = SimulatedLonNode::NeuronIdFor(factory, 0);

    ASSERT_EQ(host.client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 10}), LonResult::Ok);
    ASSERT_EQ(host.client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
    // The node answers before it moves; its lock is held until it has moved.
    simulator->WithNode(0, [&](SimulatedLonNode& node) { EXPECT_EQ(node.CurrentIp(), derived); });
    // Must come after the call above: taking the node's lock waits for the move, and asked earlier
    // the factory address could still be bound.
    EXPECT_TRUE(Free(factory)) << "the factory address stays bound after the node left it";

    // Sent to the derived address, where the node now listens. Once unconfigured it leaves that
    // address too, so the next line again waits for the move through the lock.
    ASSERT_EQ(host.client.SetNodeMode(id, NodeMode::ChangeState, kStateUnconfigured, derived), LonResult::Ok);
    simulator->WithNode(0, [&](SimulatedLonNode& node) { EXPECT_EQ(node.CurrentIp(), factory); });
    EXPECT_TRUE(Free(derived));
    const auto found = host.client.Discover(Milliseconds{150}, factory);
    EXPECT_NE(Find(found, id), nullptr) << "back at its factory address";
    // A move that went wrong inside the simulator shows up only as a warning, so each one is made
    // a failure here.
    for (const std::string& warning : simulator->TakeWarnings())
        ADD_FAILURE() << warning;
}

// A saved address that cannot be had names the state file's line, and --reset starts the nodes
// factory-new and forgets what the file said.
TEST(LoopbackTest, StateFileAddressThatCannotBeHadIsNamedWithItsLineAndResetForgetsIt)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const std::string state = StateFile(kSubnet);
    WriteCommissioned(state, kSubnet);
    // Takes the address that the file gives to node 10 before the simulator can, and keeps it to
    // the end of the test.
    HeldAddress other(Ipv4{{127, 0, kSubnet, 10}});
    ASSERT_TRUE(other.Held());
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    SteadyClock clock;
    std::string error;
    {
        NodeSimulator simulator(options, clock);
        const auto opened = simulator.Open();
        ASSERT_FALSE(opened);
        error = opened.Error();
    }
    EXPECT_NE(error.find("cannot listen on " + loopback::Address(kSubnet, 10) + ":2541"), std::string::npos) << error;
    EXPECT_NE(error.find(state + " line 2 gives node " +
                         PlainHex(SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 0).bytes)),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("--reset"), std::string::npos) << error;

    // The saved address is still held by the test. Opening succeeds now because a factory-new node
    // listens at its factory address and does not need the other one.
    options.reset = true;
    NodeSimulator reset(options, clock);
    const auto opened = reset.Open();
    ASSERT_TRUE(opened) << opened.Error();
    reset.WithNode(0, [&](SimulatedLonNode& node) {
        EXPECT_EQ(node.CurrentIp(), loopback::Factory(kSubnet));
        EXPECT_EQ(node.Configuration(), SimulatedLonNode::Config{});
    });
    // Read while the simulator is still running: the reset must already be in the file after
    // Open(), not only once the simulator ends. An entry may remain, but only with a default
    // configuration.
    const auto saved = SimulatorState::Load(state);
    ASSERT_TRUE(saved) << saved.Error();
    for (const auto& [id, config] : *saved)
        EXPECT_EQ(config, SimulatedLonNode::Config{}) << id.Text();
}

// One thread serves every node, however many, and it sleeps until there is work: a service pin
// asked for from another thread (zr3-node's SIGUSR1) still leaves after the latency.
TEST(LoopbackTest, SimulatorServesAllItsNodesFromOneThread)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    Host host(kSubnet);
    // A sanitizer's runtime may start a thread of its own with the process's first thread.
    std::thread([] {}).join();
    const int before = ThreadsOfThisProcess();
    SimulatorOptions options = Options(kSubnet, 20);
    // Without pins on start, any pin found below must come from the explicit call.
    options.servicePinOnStart = false;
    options.latency = Milliseconds{10};
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    // Twenty nodes and one more thread; with a thread per node the difference would be 20.
    EXPECT_EQ(ThreadsOfThisProcess() - before, 1);

    simulator->SendServicePins();
    // The window must be longer than the 10 ms latency, as both the pins and the answers to the
    // query are held back by it.
    const auto found = host.client.Discover(Milliseconds{300});
    for (int i = 0; i < 20; ++i) {
        const DiscoveredNode* node = Find(found, SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), i));
        ASSERT_NE(node, nullptr) << i;
        EXPECT_TRUE(node->sentServicePin) << i;
        EXPECT_TRUE(node->answeredQuery) << i;
    }
}

// A thousand nodes answering one broadcast query: the answers wait in the host's socket until
// it reads them, none dropped for want of room.
TEST(LoopbackUdpTransportTest, ABurstOfAThousandAnswersIsKeptWhole)
{
    constexpr int kAnswers = 1000;
    const Ipv4 host{{127, 0, loopback::OwnSubnet(), 1}};
    UdpTransport transport(host, UdpTransport::Options{false});
    ASSERT_TRUE(transport.Ready()) << transport.Error();
    // Stays 0 if the setting cannot be read, and an ordinary user's run is then skipped.
    long most = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> most;
    if (::geteuid() != 0 && most < UdpTransport::kReceiveBufferBytes)
        GTEST_SKIP() << "the system grants a receive buffer of " << most << " bytes at most (net.core.rmem_max)";
    HeldAddress sender(Ipv4{{127, 0, loopback::OwnSubnet(), 2}});
    // From 21 on this is an answer to Query ID: six bytes of neuron ID, then eight of program ID.
    const Bytes answer = *ParseHex("00 01 20 21 05 33 00 00 0A 00 94 5A 52 33 5F 36 62 2E");
    // Nothing reads while these are sent, so all thousand have to fit in the receiver's buffer at
    // once. The ASSERT also catches a sender that did not get its address.
    for (int i = 0; i < kAnswers; ++i)
        ASSERT_TRUE(sender.Send(host, answer));

    int received = 0;
    // No waiting is needed: over loopback a datagram is queued at the receiver by the time the
    // send returns, so the first empty result means that the queue is drained.
    while (transport.Receive(Milliseconds{0}))
        ++received;

    EXPECT_EQ(received, kAnswers);
}

TEST(LoopbackUdpTransportTest, UnicastBroadcastAndAddressInUse)
{
    const Ipv4 a{{127, 0, loopback::OwnSubnet(), 1}};
    const Ipv4 b{{127, 0, loopback::OwnSubnet(), 2}};
    UdpTransport first(a);
    UdpTransport second(b);
    ASSERT_TRUE(first.Ready()) << first.Error();
    ASSERT_TRUE(second.Ready()) << second.Error();

    const Bytes hello{0x00, 0x13, 0x70};
    ASSERT_TRUE(first.Send(b, hello));
    auto received = second.Receive(Milliseconds{1000});
    ASSERT_TRUE(received);
    EXPECT_EQ(received->from, a);
    EXPECT_EQ(received->bytes, hello);
    EXPECT_FALSE(received->viaGroup);

    // A broadcast reaches the others' group sockets, never the sender's own.
    ASSERT_TRUE(first.Send(Ipv4::DomainBroadcastGroup(), hello));
    // Tests in other processes send to the same group, so the first datagram may not be ours; the
    // loop drops those from other addresses and ends on ours or after a second of silence.
    received = second.Receive(Milliseconds{1000});
    while (received && received->from != a)
        received = second.Receive(Milliseconds{1000}); // other tests' broadcasts
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->viaGroup);
    // Reads on until 50 ms pass in silence, because strangers' broadcasts may arrive here as well;
    // only one from its own address is wrong.
    for (auto own = first.Receive(Milliseconds{50}); own; own = first.Receive(Milliseconds{50}))
        EXPECT_NE(own->from, a);

    // The first transport still holds the address, so this one must report the clash, name the
    // address and port, and refuse to send.
    UdpTransport clash(a);
    EXPECT_FALSE(clash.Ready());
    EXPECT_NE(clash.Error().find(loopback::Address(loopback::OwnSubnet(), 1) + ":2541"), std::string::npos)
        << clash.Error();
    EXPECT_FALSE(clash.Send(b, hello));
}

// Authenticated updates through loss: challenges and replies are lost too, and retries answer
// the repeated challenge. An update the host reports written is on the node; a wrong key never
// changes the NV, and an update without a key is never sent.
TEST(LoopbackTest, AuthenticatedUpdatesThroughLossAreWrittenOnlyWithTheRightKey)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    const AuthKey key = AuthKey::Parse("01 02 03 04 05 A6").value();
    const std::string state = StateFile(kSubnet);
    SimulatorState::Nodes nodes;
    // The node has the key from the start through its file, so no key has to cross the lossy
    // network.
    nodes[SimulatedLonNode::NeuronIdFor(loopback::Factory(kSubnet), 0)] =
        SimulatedLonNode::Config{LonAddress{Domain::Loopback(), kSubnet, 10}, true, key};
    const auto stateSaved = SimulatorState::Save(state, nodes);
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
    SimulatorOptions options = Options(kSubnet);
    options.stateFile = state;
    options.lossPercent = 30;
    options.authenticatedNvs = {NodeNv::Pir1HoldTime};
    Host host(kSubnet);
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    // With no back-off, a write that got no answer does not stop the next one from being tried.
    LonNode node(host.client, host.clock, host.Node(kSubnet, 10), "authenticated", Milliseconds{0});
    // Looks at the simulated node directly, past the network, so loss cannot falsify what the
    // checks compare with.
    auto onNode = [&simulator] {
        Bytes value;
        simulator->WithNode(0,
                            [&](SimulatedLonNode& simulated) { value = simulated.Room().Value(NodeNv::Pir1HoldTime); });
        return value;
    };

    int written = 0;
    host.client.SetKey(key);
    for (int i = 1; i <= 30; ++i) {
        const BYTE value[] = {0x20, static_cast<BYTE>(i)};
        // A write that was not reported as done proves nothing either way, as its value may or may
        // not be on the node, so the round is skipped.
        if (node.Write(NodeNv::Pir1HoldTime, value, 2) != 0)
            continue;
        ++written;
        EXPECT_EQ(onNode(), Bytes(value, value + 2)) << "round " << i;
    }
    EXPECT_GE(written, 15);

    // Taken from the node and not from the last value reported written, since a later write may
    // have arrived while its answer was lost.
    const Bytes before = onNode();
    // A key that differs in its last bit alone gives the same reply to one challenge in 256 (the
    // reply's last step then differs only by a rotation that can come out equal), so the wrong
    // key differs in every byte.
    host.client.SetKey(AuthKey::Parse("A1 B2 C3 D4 E5 F6").value());
    for (int i = 1; i <= 10; ++i) {
        const BYTE value[] = {0x30, static_cast<BYTE>(i)};
        const LONG rc = node.Write(NodeNv::Pir1HoldTime, value, 2);
        EXPECT_NE(rc, 0) << "round " << i;
        // Both outcomes are right: NotTaken when the exchange got through and the value had not
        // changed, NoAnswer when loss used up the retries.
        EXPECT_TRUE(rc == NodeCallResult::NotTaken || rc == NodeCallResult::NoAnswer) << "round " << i << ": " << rc;
    }
    EXPECT_EQ(onNode(), before);

    host.client.SetKey(std::nullopt);
    // The wrong key has already failed challenges, so the count is noted here and compared, not
    // expected to be zero.
    std::uint64_t challengesFailed = 0;
    simulator->WithNode(0, [&](SimulatedLonNode& simulated) { challengesFailed = simulated.Count().challengesFailed; });
    // The wrong key's writes made the host forget the NV's configuration, and asking for it again
    // may be lost at this loss: such a write sends nothing and says the node did not answer.
    const BYTE value[] = {0x40, 0x01};
    // Starts as NoAnswer so that the loop runs at least once. It tries again only on that result,
    // at most ten times, and stops at the first other one.
    LONG withoutKey = NodeCallResult::NoAnswer;
    for (int i = 0; i < 10 && withoutKey == NodeCallResult::NoAnswer; ++i)
        withoutKey = node.Write(NodeNv::Pir1HoldTime, value, 2);
    EXPECT_EQ(withoutKey, NodeCallResult::NeedsKey);
    simulator->WithNode(0, [&](SimulatedLonNode& simulated) {
        // An update sent without a key would have been challenged and would have failed, raising
        // the count; the same count and the same value show that none was.
        EXPECT_EQ(simulated.Count().challengesFailed, challengesFailed);
        EXPECT_EQ(simulated.Room().Value(NodeNv::Pir1HoldTime), before);
    });
}

} // namespace
