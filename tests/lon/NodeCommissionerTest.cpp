// Commissioning in this process: on loopback against simulated nodes (each test on its own
// subnet, SubnetLease.h), and on an in-memory network on a fake clock.
#include "host/network/NodeCommissioner.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/SimulatorState.h"
#include "tests/lon/support/InMemoryNetwork.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/SubnetLease.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using ::testing::HasSubstr;
using Result = NodeCommissioner::Result;

const lon::ProgramId kProgramId = *lon::ProgramId::Parse("945A52335F36622E");

// A network store of the test's own whose host is node 1 of subnet.
class TestStore {
public:
    explicit TestStore(std::uint8_t subnet)
    {
        auto opening = NetworkStore::Open(m_folder.File("network.db"));
        EXPECT_TRUE(opening) << opening.Error();
        store = opening ? std::move(*opening) : nullptr;
        host.subnet = subnet;
        const auto changed = store->SetHostAddress(host);
        EXPECT_TRUE(changed) << changed.Error();
    }

    std::map<lon::NeuronId, CommissionedNode> Nodes()
    {
        std::map<lon::NeuronId, CommissionedNode> byNeuronId;
        const auto nodes = store->Nodes();
        EXPECT_TRUE(nodes) << nodes.Error();
        for (const CommissionedNode& node : nodes ? *nodes : std::vector<CommissionedNode>{})
            byNeuronId.emplace(node.neuronId, node);
        return byNeuronId;
    }

    std::string Folder() const { return m_folder.Path(); }

    TempFolder m_folder;
    HostLonAddress host;
    std::unique_ptr<NetworkStore> store;
};

// The host on loopback at 127.0.S.1 with quick timers, asking nodes by their IP address.
struct LoopbackHost {
    explicit LoopbackHost(std::uint8_t subnet)
        : transport(loopback::Host(subnet), lon::UdpTransport::Options{false}),
          client(transport, clock, loopback::HostAddress(subnet), lon::TransactionSettings{lon::Milliseconds{10}, 3},
                 subnet)
    {
        EXPECT_TRUE(transport.Ready()) << transport.Error();
    }

    NodeCommissioner::Outcome Commission(TestStore& store, const NodeCommissioner::Request& request)
    {
        NodeCommissioner commissioner(*store.store, store.host);
        if (const auto planned = commissioner.Plan(request); !planned) {
            ADD_FAILURE() << planned.Error();
            return {};
        }
        return commissioner.Commission(client, clock);
    }

    lon::SteadyClock clock;
    lon::UdpTransport transport;
    lon::LonClient client;
};

lon::SimulatorOptions UnconfiguredSeededBySubnet(std::uint8_t subnet, int count)
{
    lon::SimulatorOptions options = QuietRooms(subnet, count);
    options.seed = subnet;
    return options;
}

// Every node that took an address is recorded at it, and no two nodes share one.
void ExpectNoNodeStranded(lon::NodeSimulator& simulator, TestStore& store, std::uint8_t subnet, const char* when)
{
    const auto recorded = store.Nodes();
    std::set<std::pair<int, int>> taken;
    for (int i = 0; i < simulator.Count(); ++i) {
        lon::SimulatedLonNode::Config config;
        simulator.WithNode(i, [&](lon::SimulatedLonNode& node) { config = node.Configuration(); });
        if (!config.configured)
            continue;
        const auto record = recorded.find(NeuronIdOf(subnet, i));
        ASSERT_TRUE(record != recorded.end())
            << "node " << i << " holds " << config.address->Text() << " but is not recorded, " << when;
        EXPECT_EQ(record->second.subnet, config.address->subnet) << "node " << i << ", " << when;
        EXPECT_EQ(record->second.node, config.address->node) << "node " << i << ", " << when;
        EXPECT_TRUE(taken.emplace(config.address->subnet, config.address->node).second)
            << "two nodes at " << config.address->Text() << ", " << when;
    }
}

// 50 commissions, one after another, through a network that loses 30 % of the datagrams each
// way; a commission that did not end commissioned is tried again, as a user would.
TEST(NodeCommissionerOnLoopback, LossNeverStrandsANodeNorGivesTwoNodesOneAddress)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    constexpr int kNodes = 50;
    constexpr int kMostAttempts = 10;
    TestStore store(kSubnet);
    LoopbackHost host(kSubnet);
    auto options = UnconfiguredSeededBySubnet(kSubnet, kNodes);
    options.lossPercent = 30;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());

    for (int i = 0; i < kNodes; ++i) {
        const NodeCommissioner::Request request{"room-" + std::to_string(i), NeuronIdOf(kSubnet, i), std::nullopt,
                                                std::nullopt, loopback::Factory(kSubnet, i)};
        Result result = Result::Failed;
        for (int attempt = 1; attempt <= kMostAttempts && result != Result::Commissioned; ++attempt) {
            const auto outcome = host.Commission(store, request);
            result = outcome.result;
            const std::string when =
                "after attempt " + std::to_string(attempt) + " at node " + std::to_string(i) + ": " + outcome.message;
            ExpectNoNodeStranded(*simulator, store, kSubnet, when.c_str());
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(result, Result::Commissioned) << "node " << i;
    }

    const auto recorded = store.Nodes();
    EXPECT_EQ(recorded.size(), static_cast<std::size_t>(kNodes));
    EXPECT_TRUE(std::all_of(recorded.begin(), recorded.end(),
                            [](const auto& entry) { return entry.second.state == CommissionState::Commissioned; }));
}

// Two commissions, each with a store connection of its own as two processes have, both plan the
// same next free address before either records its node: the one that records second is given
// the next free address then, and both nodes are commissioned.
TEST(NodeCommissionerOnLoopback, TwoCommissionsPlannedAtOnceGetAddressesOfTheirOwn)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    TestStore store(kSubnet);
    auto opening = NetworkStore::Open(store.m_folder.File("network.db"));
    ASSERT_TRUE(opening) << opening.Error();
    auto otherStore = std::move(*opening);
    LoopbackSimulator simulator(UnconfiguredSeededBySubnet(kSubnet, 2));
    ASSERT_TRUE(simulator.Opened());
    LoopbackHost host(kSubnet);
    NodeCommissioner first(*store.store, store.host);
    NodeCommissioner second(*otherStore, store.host);
    for (int i = 0; i < 2; ++i) {
        const auto planned = (i == 0 ? first : second)
                                 .Plan({"room-" + std::to_string(i), NeuronIdOf(kSubnet, i), std::nullopt, std::nullopt,
                                        loopback::Factory(kSubnet, i)});
        ASSERT_TRUE(planned) << planned.Error();
    }
    ASSERT_EQ(first.Planned().node, second.Planned().node);

    const auto firstOutcome = first.Commission(host.client, host.clock);
    const auto secondOutcome = second.Commission(host.client, host.clock);

    EXPECT_EQ(firstOutcome.result, Result::Commissioned) << firstOutcome.message;
    EXPECT_EQ(secondOutcome.result, Result::Commissioned) << secondOutcome.message;
    EXPECT_NE(firstOutcome.node.node, secondOutcome.node.node);
    EXPECT_EQ(secondOutcome.ip, (lon::Ipv4{{127, 0, kSubnet, static_cast<std::uint8_t>(secondOutcome.node.node)}}));
    ExpectNoNodeStranded(*simulator, store, kSubnet, "after both commissions");
}

struct KeptAddressCase {
    const char* name;
    std::uint8_t subnet;
    bool tookTheAddress; // the node holds the address kept for it
};

class NodeCommissionerKeptAddress : public testing::TestWithParam<KeptAddressCase> {};

// A node left unconfirmed at 127.0.S.10: commissioned again, it ends commissioned there, whether
// it took that address (it is found there, not by Query ID) or never did (it is still unconfigured).
TEST_P(NodeCommissionerKeptAddress, ALaterCommissionFinishesTheNodeThere)
{
    const KeptAddressCase& row = GetParam();
    TestStore store(row.subnet);
    CommissionedNode kept{"Room", NeuronIdOf(row.subnet, 0), kProgramId, row.subnet, 10, CommissionState::Unconfirmed};
    const auto added = store.store->AddNode(kept);
    ASSERT_TRUE(added) << added.Error();
    auto options = UnconfiguredSeededBySubnet(row.subnet, 1);
    if (row.tookTheAddress) {
        options.stateFile = store.Folder() + "/state";
        const auto stateSaved = lon::SimulatorState::Save(
            options.stateFile,
            {{kept.neuronId, {lon::LonAddress{lon::Domain::Loopback(), row.subnet, 10}, true, std::nullopt}}});
        ASSERT_TRUE(stateSaved) << stateSaved.Error();
    }
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    LoopbackHost host(row.subnet);

    const auto outcome =
        host.Commission(store, {"Room", kept.neuronId, std::nullopt, std::nullopt, loopback::Factory(row.subnet)});

    EXPECT_EQ(outcome.result, Result::Commissioned) << outcome.message;
    kept.state = CommissionState::Commissioned;
    EXPECT_EQ(store.Nodes(), (std::map<lon::NeuronId, CommissionedNode>{{kept.neuronId, kept}}));
    simulator->WithNode(0, [&](lon::SimulatedLonNode& node) {
        EXPECT_TRUE(node.Configuration().configured);
        EXPECT_EQ(node.Configuration().address, (lon::LonAddress{lon::Domain::Loopback(), row.subnet, 10}));
    });
}

INSTANTIATE_TEST_SUITE_P(, NodeCommissionerKeptAddress,
                         testing::Values(KeptAddressCase{"TookIt", loopback::OwnSubnet(), true},
                                         KeptAddressCase{"NeverTookIt", loopback::OwnSubnet(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NodeCommissionerPlan, AnUnconfirmedNodeIsNotMovedElsewhereNorRenamed)
{
    TestStore store(1);
    const CommissionedNode kept{"Room", NeuronIdOf(1, 0), kProgramId, 1, 10, CommissionState::Unconfirmed};
    const auto added = store.store->AddNode(kept);
    ASSERT_TRUE(added) << added.Error();
    struct Row {
        NodeCommissioner::Request request;
        const char* error;
    };
    const Row rows[] = {
        {{"Room", kept.neuronId, std::nullopt, 11, std::nullopt},
         "is recorded as 'Room' at subnet 1 node 10 with its commissioning unconfirmed, and may hold that address"},
        {{"Room", kept.neuronId, 2, std::nullopt, std::nullopt}, "Commission it again without --subnet and --node"},
        {{"Hall", kept.neuronId, std::nullopt, std::nullopt, std::nullopt},
         "commission it again under that name to finish it"},
        {{"Hall", NeuronIdOf(1, 1), 1, 10, std::nullopt},
         "subnet 1 node 10 is already used by 'Room' (kept for it while its commissioning is unconfirmed)"},
    };
    for (const Row& row : rows) {
        NodeCommissioner commissioner(*store.store, store.host);
        const auto planned = commissioner.Plan(row.request);
        ASSERT_FALSE(planned) << row.error;
        EXPECT_THAT(planned.Error(), HasSubstr(row.error));
    }
}

// A full subnet: without --subnet the next subnet with room takes the node, and the plan says
// so; a subnet given explicitly stays the one asked for.
TEST(NodeCommissionerPlan, AFullSubnetHandsOnToTheNextOneWithRoom)
{
    TestStore store(1);
    for (int node = 2; node <= 127; ++node) {
        const CommissionedNode full{"room-" + std::to_string(node), NeuronIdOf(1, node), kProgramId, 1, node,
                                    CommissionState::Commissioned};
        const auto added = store.store->AddNode(full);
        ASSERT_TRUE(added) << added.Error();
    }
    const auto next = store.store->AddNode({"next", NeuronIdOf(2, 0), kProgramId, 2, 1, CommissionState::Commissioned});
    ASSERT_TRUE(next) << next.Error();

    NodeCommissioner handedOn(*store.store, store.host);
    const auto handedOnPlan = handedOn.Plan({"Hall", NeuronIdOf(3, 0), std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(handedOnPlan) << handedOnPlan.Error();
    EXPECT_EQ(handedOn.AddressNote(), "subnet 1 is full; 'Hall' goes to subnet 2.");

    NodeCommissioner asked(*store.store, store.host);
    const auto askedPlan = asked.Plan({"Hall", NeuronIdOf(3, 0), 1, std::nullopt, std::nullopt});
    ASSERT_FALSE(askedPlan);
    EXPECT_THAT(askedPlan.Error(), HasSubstr("subnet 1 has no free node number"));

    NodeCommissioner roomy(*store.store, store.host);
    const auto roomyPlan = roomy.Plan({"Hall", NeuronIdOf(3, 0), 2, std::nullopt, std::nullopt});
    ASSERT_TRUE(roomyPlan) << roomyPlan.Error();
    EXPECT_EQ(roomy.AddressNote(), "");
}

// Asked at its IP address, the node's answer to Query ID ends the search: the commission takes
// the four transactions' round trips, not a discovery window.
TEST(NodeCommissionerOnAFakeNetwork, AskedAtItsAddressTheNodesAnswerEndsTheSearch)
{
    FakeClock clock;
    InMemoryNetwork network(clock, lon::Ipv4{{127, 0, 1, 1}});
    const lon::NeuronId id{{0x05, 0x33, 0, 0, 10, 0}};
    network.AddNode(id, lon::Ipv4{{127, 0, 0, 10}});
    network.AddNode(lon::NeuronId{{0x05, 0x33, 0, 0, 10, 1}}, lon::Ipv4{{127, 0, 0, 11}});
    lon::LonClient client(network.HostTransport(), clock, lon::LonAddress{lon::Domain::Loopback(), 1, 1},
                          lon::TransactionSettings{}, 0);
    TestStore store(1);
    NodeCommissioner commissioner(*store.store, store.host);
    const auto planned = commissioner.Plan({"Room", id, std::nullopt, std::nullopt, lon::Ipv4{{127, 0, 0, 10}}});
    ASSERT_TRUE(planned) << planned.Error();
    const lon::Milliseconds start = clock.Now();

    const auto outcome = commissioner.Commission(client, clock);

    EXPECT_EQ(outcome.result, Result::Commissioned) << outcome.message;
    EXPECT_EQ(clock.Now() - start, 4 * network.answerDelay);
    const auto& sent = network.HostTransport().SentDatagrams();
    EXPECT_EQ(sent.size(), 4u) << "query ID, update domain, set node mode, query status";
}

// The keys of the Update domain messages among the datagrams sent to multicast addresses.
std::vector<std::array<std::uint8_t, 6>> KeysBroadcast(const std::vector<FakeTransport::Sent>& sent)
{
    std::vector<std::array<std::uint8_t, 6>> keys;
    for (const FakeTransport::Sent& datagram : sent) {
        const auto frame = lon::LsUdpFrame::Decode(datagram.bytes);
        const auto update = frame ? lon::ParseUpdateDomainRequest(frame->apdu) : std::nullopt;
        if (update && datagram.to.IsMulticast())
            keys.push_back(update->key);
    }
    return keys;
}

std::size_t UpdatesSent(const std::vector<FakeTransport::Sent>& sent)
{
    return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), [](const FakeTransport::Sent& datagram) {
        const auto frame = lon::LsUdpFrame::Decode(datagram.bytes);
        return frame && lon::ParseUpdateDomainRequest(frame->apdu).has_value();
    }));
}

// A node that answers Query ID and nothing else: Update domain is sent again where it answered
// and at its new address, never to the broadcast group, where every listener would read the key.
TEST(NodeCommissionerOnAFakeNetwork, TheKeyNeverGoesToTheBroadcastGroup)
{
    FakeClock clock;
    FakeTransport transport(clock, lon::Ipv4{{127, 0, 1, 1}});
    const lon::NeuronId id{{0x05, 0x33, 0, 0, 10, 0}};
    lon::SimulatedLonNode node(id, lon::Ipv4{{127, 0, 0, 10}});
    transport.SetResponder([&](const FakeTransport::Sent& sent) {
        const auto frame = lon::LsUdpFrame::Decode(sent.bytes);
        if (!frame || frame->apdu.empty() || frame->apdu.front() != lon::Code::QueryId)
            return;
        if (auto answer = node.Handle(*frame, transport.LocalIp(), sent.to.IsMulticast(), clock.Now()))
            transport.Deliver(node.CurrentIp(), *answer, lon::Milliseconds{2});
    });
    lon::LonClient client(transport, clock, lon::LonAddress{lon::Domain::Loopback(), 1, 1}, lon::TransactionSettings{},
                          0);
    const lon::AuthKey key{{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}};
    client.SetKey(key);
    TestStore store(1);
    NodeCommissioner commissioner(*store.store, store.host);
    ASSERT_TRUE(commissioner.Plan({"Room", id, std::nullopt, std::nullopt, std::nullopt}));

    const auto outcome = commissioner.Commission(client, clock);

    EXPECT_EQ(outcome.result, Result::NotTaken) << outcome.message;
    EXPECT_GT(UpdatesSent(transport.SentDatagrams()), 1u) << "sent again";
    for (const auto& broadcast : KeysBroadcast(transport.SentDatagrams()))
        EXPECT_NE(broadcast, key.bytes) << "the key went to the broadcast group";
}

// Two devices answer Query ID as one Neuron ID (one of them is not what it says): neither is sent
// anything that changes it, nor is either recorded.
TEST(NodeCommissionerOnAFakeNetwork, TwoDevicesOfOneNeuronIdGetNothing)
{
    FakeClock clock;
    InMemoryNetwork network(clock, lon::Ipv4{{127, 0, 1, 1}});
    const lon::NeuronId id{{0x05, 0x33, 0, 0, 10, 0}};
    network.AddNode(id, lon::Ipv4{{127, 0, 0, 10}});
    network.AddNode(id, lon::Ipv4{{127, 0, 0, 66}});
    lon::LonClient client(network.HostTransport(), clock, lon::LonAddress{lon::Domain::Loopback(), 1, 1},
                          lon::TransactionSettings{}, 0);
    TestStore store(1);
    NodeCommissioner commissioner(*store.store, store.host);
    ASSERT_TRUE(commissioner.Plan({"Room", id, std::nullopt, std::nullopt, std::nullopt}));

    const auto outcome = commissioner.Commission(client, clock);

    EXPECT_EQ(outcome.result, Result::TwoAnswered);
    EXPECT_THAT(outcome.message, HasSubstr("two devices speak as Neuron ID 053300000A00, at 127.0.0."));
    EXPECT_EQ(UpdatesSent(network.HostTransport().SentDatagrams()), 0u);
    EXPECT_TRUE(store.Nodes().empty());
}

} // namespace
