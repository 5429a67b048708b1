// The network management client against simulated nodes on an in-memory network, and against
// scripted answers for the quirks of devices in the field.
#include "host/lon/LonClient.h"
#include "host/simulator/NodeVariables.h"
#include "tests/lon/support/InMemoryNetwork.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

// The address that subnet 1, node 1 of kHostAddress derives to in the loopback domain, just as
// node 10 derives to 127.0.1.10. The client therefore sits at its own derived address, unlike the
// one in the last test.
const Ipv4 kClientIp{{127, 0, 1, 1}};
const LonAddress kHostAddress{Domain::Loopback(), 1, 1};
const NeuronId kFirst{{0x05, 0x33, 0, 0, 10, 0}};
const NeuronId kSecond{{0x05, 0x33, 0, 0, 10, 1}};

// The member order matters: the network is built on the clock, the nodes are added to the network,
// and the client takes the network's host transport and the clock. Members are constructed in this
// order and destroyed in reverse, so the client goes before what it refers to.
class LonClientTest : public testing::Test {
protected:
    FakeClock clock;
    InMemoryNetwork network{clock, kClientIp};
    // Both nodes start unconfigured at 127.0.0.x addresses. The references let a test look at a
    // node's own state and counters without going through the client.
    SimulatedLonNode& first = network.AddNode(kFirst, Ipv4{{127, 0, 0, 10}});
    SimulatedLonNode& second = network.AddNode(kSecond, Ipv4{{127, 0, 0, 11}});
    LonClient client{network.HostTransport(), clock, kHostAddress, TransactionSettings{}, 0};

    // Gives the node its domain address first and then sets it configured, naming it by neuron ID
    // both times because it has no logical address to be reached at yet. The returned address is
    // computed, not reported by the node: node 10 gives 127.0.1.10. A failed step is recorded but
    // does not stop the calling test.
    NodeAddress Commission(const NeuronId& id, std::uint8_t node)
    {
        const LonAddress address{Domain::Loopback(), 1, node};
        EXPECT_EQ(client.UpdateDomain(id, address), LonResult::Ok);
        EXPECT_EQ(client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
        return NodeAddress::Derived(Domain::Loopback(), 1, node).value();
    }

    // Counts from the start of the test, the datagrams of Commission included, so tests compare
    // two readings instead of using the number itself.
    std::size_t Sent() const { return network.HostTransport().SentDatagrams().size(); }
};

TEST_F(LonClientTest, DiscoverFindsUnconfiguredNodesAndServicePins)
{
    // Once configured, this node must stay out of the result, which leaves kFirst as the one
    // network node to be found by the query.
    Commission(kSecond, 11);
    // A third node pressed its service pin a moment ago.
    SimulatedLonNode pinned(NeuronId{{0x05, 0x33, 0, 0, 10, 2}}, Ipv4{{127, 0, 0, 12}});
    // The pinned node is not added to the network, so it cannot answer the query; this one
    // datagram is all that tells of it. Its delay of 100 ms falls within the 500 ms of the
    // discovery.
    network.HostTransport().Deliver(Ipv4{{127, 0, 0, 12}}, pinned.ServicePinDatagram(), Milliseconds{100});

    std::vector<DiscoveredNode> found = client.Discover(Milliseconds{500});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].identity.neuronId, kFirst);
    EXPECT_EQ(found[0].identity.programId.Text(), "94 5A 52 33 5F 36 62 2E");
    EXPECT_EQ(found[0].ip, (Ipv4{{127, 0, 0, 10}}));
    EXPECT_TRUE(found[0].answeredQuery);
    EXPECT_FALSE(found[0].sentServicePin);
    EXPECT_EQ(found[1].identity.neuronId, pinned.Identity().neuronId);
    EXPECT_TRUE(found[1].sentServicePin);
    EXPECT_FALSE(found[1].answeredQuery);
    // The query went to the broadcast group, repeated on the transmit timer, one id for all.
    const auto& sent = network.HostTransport().SentDatagrams();
    EXPECT_EQ(sent.front().to, Ipv4::DomainBroadcastGroup());
    EXPECT_EQ(SpacedHex(sent.back().bytes).substr(0, 5), "00 21");
}

TEST_F(LonClientTest, DiscoverAtOneAddress)
{
    std::vector<DiscoveredNode> found = client.Discover(Milliseconds{200}, Ipv4{{127, 0, 0, 11}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].identity.neuronId, kSecond);
}

TEST_F(LonClientTest, CommissionThenReachTheNodeAtItsNewAddress)
{
    // The same address that Commission returns further down. Nobody is there until the node has
    // been given its domain address, hence no answer at first.
    const NodeAddress before = NodeAddress::Derived(Domain::Loopback(), 1, 10).value();
    NodeStatus status;
    EXPECT_EQ(client.QueryStatus(before, status), LonResult::NoAnswer);
    const NodeAddress node = Commission(kFirst, 10);
    EXPECT_EQ(node.ip, (Ipv4{{127, 0, 1, 10}}));
    ASSERT_EQ(client.QueryStatus(node, status), LonResult::Ok);
    EXPECT_EQ(status.state, kStateConfigured);
    EXPECT_FALSE(second.Configuration().address) << "the other node was not touched";
}

TEST_F(LonClientTest, FetchUpdateAndReadBack)
{
    const NodeAddress node = Commission(kFirst, 10);
    Bytes value;
    ASSERT_EQ(client.FetchNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    // The value the simulated node starts with, so the bytes written next differ from it and the
    // read-back shows a real change.
    EXPECT_EQ(value, (Bytes{0x0B, 0xB8}));
    const Bytes written{0x12, 0x34};
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, written), LonResult::Ok);
    ASSERT_EQ(client.FetchNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    EXPECT_EQ(value, written);
    // Looks into the node itself, so that a value merely remembered by the client could not pass
    // for a written one.
    EXPECT_EQ(first.Room().Value(NodeNv::Pir1HoldTime), written);
}

// The first update to an NV costs two datagrams, a configuration query and the update; later ones
// to the same NV cost one. Pir2HoldTime has a configuration of its own, so its first update costs
// two again although the node is already known.
TEST_F(LonClientTest, NvConfigIsAskedOncePerNodeAndNv)
{
    const NodeAddress node = Commission(kFirst, 10);
    const Bytes value{0x00, 0x10};
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    std::size_t before = Sent();
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    EXPECT_EQ(Sent() - before, 1u) << "only the update";
    before = Sent();
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir2HoldTime, value), LonResult::Ok);
    EXPECT_EQ(Sent() - before, 2u) << "config and update";
}

TEST_F(LonClientTest, AForgottenNvConfigIsAskedAgainAndOnlyThatOne)
{
    const NodeAddress node = Commission(kFirst, 10);
    const Bytes value{0x00, 0x10};
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir2HoldTime, value), LonResult::Ok);
    client.ForgetNvConfig(node, NodeNv::Pir1HoldTime);
    // An empty result means that the client no longer knows, which differs from knowing that no
    // authentication is needed.
    EXPECT_EQ(client.NeedsAuthentication(node, NodeNv::Pir1HoldTime), std::nullopt);
    std::size_t before = Sent();
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    EXPECT_EQ(Sent() - before, 2u) << "config and update";
    before = Sent();
    ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir2HoldTime, value), LonResult::Ok);
    EXPECT_EQ(Sent() - before, 1u) << "the other NV's configuration is kept";
}

// The configuration tells the client that this NV is an output, so it refuses the update itself.
// The one datagram and the unchanged value in the node together show that no write was tried.
TEST_F(LonClientTest, OutputNvIsRefusedWithoutSendingAnUpdate)
{
    const NodeAddress node = Commission(kFirst, 10);
    const Bytes before = first.Room().Value(NodeNv::LuxSensor1);
    const std::size_t sent = Sent();
    EXPECT_EQ(client.UpdateNv(node, NodeNv::LuxSensor1, Bytes{0x00, 0x01}), LonResult::Refused);
    EXPECT_EQ(Sent() - sent, 1u) << "the config query only";
    EXPECT_EQ(first.Room().Value(NodeNv::LuxSensor1), before);
}

TEST_F(LonClientTest, UnknownNvIsRefusedByTheNode)
{
    const NodeAddress node = Commission(kFirst, 10);
    Bytes value;
    EXPECT_EQ(client.FetchNv(node, 200, value), LonResult::Refused);
    EXPECT_EQ(client.UpdateNv(node, 200, Bytes{0x01}), LonResult::Refused);
    // A negative index gives the caller the same result as an index that the node does not have.
    EXPECT_EQ(client.FetchNv(node, -1, value), LonResult::Refused);
}

TEST_F(LonClientTest, WinkIsSentOnceUnacknowledged)
{
    const NodeAddress node = Commission(kFirst, 10);
    const std::size_t sent = Sent();
    // With no acknowledgement to wait for, Ok says nothing about the node having received it; the
    // node's own counter below shows that.
    EXPECT_EQ(client.Wink(node), LonResult::Ok);
    EXPECT_EQ(Sent() - sent, 1u);
    EXPECT_EQ(first.Count().winks, 1u);
}

TEST_F(LonClientTest, LostDatagramsAreRetriedAndNeverAppliedTwice)
{
    const NodeAddress node = Commission(kFirst, 10);
    // Switched on after Commission, so that the loss affects just the updates and fetches below.
    network.LoseEvery(2);
    for (std::uint8_t i = 1; i <= 20; ++i) {
        // Each round writes a different value, 00 01 up to 00 14, so a fetch that brought back the
        // previous round's value would fail.
        const Bytes value{0x00, i};
        ASSERT_EQ(client.UpdateNv(node, NodeNv::Pir1HoldTime, value), LonResult::Ok);
        Bytes read;
        ASSERT_EQ(client.FetchNv(node, NodeNv::Pir1HoldTime, read), LonResult::Ok);
        EXPECT_EQ(read, value);
    }
    // One per round. An update whose answer was lost is sent again, and the node must recognise
    // the repeat and not apply it a second time, or the count would exceed 20.
    EXPECT_EQ(first.Count().updatesApplied, 20u);
}

// Devices in the field, as met, and answers that are not to this request (dropped, so that
// the request ends unanswered): each answer and what the client makes of it.
struct QuirkCase {
    const char* name;
    const char* answerApdu; // nullptr: no answer
    LonResult expected;
    // Handed to FetchNv as it is. Left empty, it turns the length check off, which is why the same
    // five bytes are BadResponse in one case and Ok in another.
    std::optional<std::size_t> nvLength = std::nullopt; // as the caller knows it
};

TEST(LonClientQuirksTest, AnswersAreJudgedByCodeAndLength)
{
    // An answer is a code, the NV index and the value. The fetch asks for NV 1, so 33 01 00 05
    // carries the two bytes 00 05, while 33 02 00 05 belongs to another NV and is dropped. With a
    // known size of 2, 33 01 05 is one byte short and 33 01 01 F4 77 one byte over.
    const QuirkCase cases[] = {
        {"fetch answered properly", "33 01 00 05", LonResult::Ok},
        {"bare success code for a missing NV", "33", LonResult::BadResponse},
        {"failure code", "13", LonResult::Refused},
        {"another NV's value", "33 02 00 05", LonResult::NoAnswer},
        {"some other code", "21", LonResult::NoAnswer},
        {"silence", nullptr, LonResult::NoAnswer},
        {"the NV's size", "33 01 00 05", LonResult::Ok, 2},
        {"a value longer than the NV", "33 01 01 F4 77", LonResult::BadResponse, 2},
        {"a value shorter than the NV", "33 01 05", LonResult::BadResponse, 2},
        {"a longer value where the NV's size is not known", "33 01 01 F4 77", LonResult::Ok},
    };
    for (const QuirkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, transport and client are new for each case, so nothing learned or left waiting in
        // one case can affect the next.
        FakeClock clock;
        FakeTransport transport(clock, kClientIp);
        transport.SetResponder([&](const FakeTransport::Sent& sent) {
            if (!c.answerApdu)
                return;
            LsUdpFrame reply;
            reply.pduFormat = PduFormat::Spdu;
            reply.pduType = static_cast<std::uint8_t>(SpduType::Response);
            // Copied from the request so that the reply counts as an answer to it, which leaves
            // the outcome to the APDU alone.
            reply.transactionId = LsUdpFrame::Decode(sent.bytes)->transactionId;
            reply.apdu = ParseHex(c.answerApdu).value();
            transport.Deliver(sent.to, reply.Encode());
        });
        LonClient client(transport, clock, kHostAddress, TransactionSettings{}, 0);
        Bytes value;
        EXPECT_EQ(client.FetchNv(NodeAddress{1, 10, Ipv4{{127, 0, 1, 10}}}, 1, value, c.nvLength), c.expected);
    }
}

// Eight nodes whose answers are lost in the crowd until the host has asked enough times: node k
// is heard from the (k+1)th query on. Discovery asks again while a round brings someone new.
TEST(LonClientDiscoverTest, AsksAgainWhileNewNodesAnswer)
{
    constexpr int kNodes = 8;
    FakeClock clock;
    FakeTransport transport(clock, kClientIp);
    std::vector<std::unique_ptr<SimulatedLonNode>> nodes;
    for (int k = 0; k < kNodes; ++k)
        nodes.push_back(
            std::make_unique<SimulatedLonNode>(NeuronId{{0x05, 0x33, 0, 0, 10, static_cast<std::uint8_t>(k)}},
                                               Ipv4{{127, 0, 0, static_cast<std::uint8_t>(10 + k)}}));
    int queries = 0;
    // Nodes heard earlier answer the later queries as well, so the result of eight also shows that
    // repeated answers are not listed twice.
    transport.SetResponder([&](const FakeTransport::Sent& sent) {
        const auto frame = LsUdpFrame::Decode(sent.bytes);
        ++queries;
        // The counter has already gone up here: query 1 lets node 0 answer, query 8 is the first
        // to let node 7 answer, and query 9 brings nobody new, which makes kNodes + 1.
        for (int k = 0; k < kNodes && k < queries; ++k)
            if (auto answer = nodes[k]->Handle(*frame, kClientIp, true, clock.Now()))
                transport.Deliver(nodes[k]->CurrentIp(), *answer, Milliseconds{2});
    });
    LonClient client(transport, clock, kHostAddress, TransactionSettings{}, 0);

    const std::vector<DiscoveredNode> found = client.Discover(Milliseconds{3000});

    EXPECT_EQ(found.size(), static_cast<std::size_t>(kNodes));
    EXPECT_EQ(queries, kNodes + 1) << "until a round brought nobody new";
}

// Looking for one unconfigured node at its IP address: only its own answer, from there, ends
// the search; anything else leaves it waiting to the end of the transaction.
struct FindCase {
    const char* name;
    Ipv4 answerFrom;
    NeuronId answerId;
    bool found;
};

TEST(LonClientFindTest, OnlyTheWantedNodeFromTheAskedAddressEndsTheSearch)
{
    const Ipv4 asked{{127, 0, 0, 10}};
    const NeuronId wanted{{0x05, 0x33, 0, 0, 10, 0}};
    const FindCase cases[] = {
        {"the node itself", asked, wanted, true},
        {"another address", Ipv4{{127, 0, 0, 99}}, wanted, false},
        {"another node", asked, NeuronId{{0x05, 0x33, 0, 0, 10, 1}}, false},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        FakeTransport transport(clock, kClientIp);
        SimulatedLonNode node(c.answerId, c.answerFrom);
        // The node is handed every datagram whatever address it was sent to, so in the failing
        // cases too an answer does arrive and has to be turned down by the client.
        transport.SetResponder([&](const FakeTransport::Sent& sent) {
            if (auto answer = node.Handle(*LsUdpFrame::Decode(sent.bytes), kClientIp, false, clock.Now()))
                transport.Deliver(c.answerFrom, *answer, Milliseconds{2});
        });
        LonClient client(transport, clock, kHostAddress, TransactionSettings{}, 0);
        const Milliseconds start = clock.Now();

        const auto found = client.FindUnconfigured(wanted, Milliseconds{3000}, asked);

        // Has to be an ASSERT, as found is dereferenced below when the case expects a node.
        ASSERT_EQ(found.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(found->ip, asked);
            EXPECT_EQ(found->identity.neuronId, wanted);
            // Exactly the delivery delay: the search returns on the first right answer and does
            // not use up its time.
            EXPECT_EQ(clock.Now() - start, Milliseconds{2});
        } else {
            // A wrong answer neither ends the search early nor prolongs it. The wait is the
            // transaction's timeout from the settings, not the 3000 ms passed in.
            EXPECT_EQ(clock.Now() - start, client.Settings().Timeout());
        }
    }
}

TEST(LonClientSourceTest, HostAwayFromItsDerivedAddressSendsItsSource)
{
    FakeClock clock;
    FakeTransport transport(clock, Ipv4{{10, 1, 2, 3}});
    LonClient client(transport, clock, kHostAddress, TransactionSettings{Milliseconds{16}, 0}, 0);
    NodeStatus status;
    // No responder is set, so the query goes unanswered and its result is ignored; what counts is
    // the first datagram sent.
    client.QueryStatus(NodeAddress{1, 10, Ipv4{{127, 0, 1, 10}}}, status);
    auto sent = LsUdpFrame::Decode(transport.SentDatagrams().at(0).bytes).value();
    ASSERT_TRUE(sent.source);
    EXPECT_EQ(*sent.source, (SourceAddress{1, 1, Domain::Loopback()}));
}

} // namespace
