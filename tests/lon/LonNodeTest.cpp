// The host's node over the network: what the plug-in's reads and writes become, and how a
// node that stops answering is kept from holding up the sheet.
#include "host/lon/LonNode.h"
#include "host/simulator/NodeVariables.h"
#include "tests/lon/support/EventCounter.h"
#include "tests/lon/support/InMemoryNetwork.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace lon;

const Ipv4 kHost{{127, 0, 1, 1}};
const NeuronId kNodeId{{0x05, 0x33, 0, 0, 10, 0}};
// The NVs a Zone 1 tick reads.
const LONG kZone1Tick[] = {30, 32, 26, 21, 20, 23, 10, 12};

class LonNodeTest : public testing::Test {
protected:
    FakeClock clock;
    InMemoryNetwork network{clock, kHost};
    SimulatedLonNode& simulated = network.AddNode(kNodeId, Ipv4{{127, 0, 0, 10}});
    LonClient client{network.HostTransport(), clock, LonAddress{Domain::Loopback(), 1, 1}, TransactionSettings{}, 0};
    LonNode node{client, clock, NodeAddress::Derived(Domain::Loopback(), 1, 10).value(), "Room 1.10"};
    EventCounter events;

    void SetUp() override
    {
        ASSERT_EQ(client.UpdateDomain(kNodeId, LonAddress{Domain::Loopback(), 1, 10}), LonResult::Ok);
        ASSERT_EQ(client.SetNodeMode(kNodeId, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
        node.SetObserver(&events);
    }

    LONG Read(LONG nv, std::array<BYTE, 32>& buffer, LONG length = 32)
    {
        LONG copied = -1;
        LONG result = node.Read(nv, buffer.data(), length, copied);
        if (result == 0) {
            EXPECT_LE(copied, length);
        }
        return result;
    }

    // One Zone 1 tick: every read fails or succeeds; returns how long it took on the clock.
    Milliseconds Tick(int& failures)
    {
        const Milliseconds start = clock.Now();
        failures = 0;
        std::array<BYTE, 32> buffer{};
        for (LONG nv : kZone1Tick)
            failures += Read(nv, buffer) != 0;
        return clock.Now() - start;
    }

    std::size_t Sent() const { return network.HostTransport().SentDatagrams().size(); }

    // Query NV config requests among the datagrams sent from the index on, retries included.
    int ConfigQueriesSince(std::size_t first) const
    {
        const auto& sent = network.HostTransport().SentDatagrams();
        int queries = 0;
        for (std::size_t i = first; i < sent.size(); ++i) {
            const auto frame = LsUdpFrame::Decode(sent[i].bytes);
            queries += frame && frame->IsSpdu(SpduType::Request) && !frame->apdu.empty() &&
                frame->apdu[0] == Code::QueryNvConfig;
        }
        return queries;
    }
};

TEST_F(LonNodeTest, ReadCopiesAtMostTheBufferLength)
{
    std::array<BYTE, 32> buffer{};
    buffer.fill(0xEE);
    LONG copied = 0;
    ASSERT_EQ(node.Read(NodeNv::Pir1HoldTime, buffer.data(), 1, copied), 0);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(buffer[0], 0x0B);
    EXPECT_EQ(buffer[1], 0xEE);
    ASSERT_EQ(node.Read(NodeNv::Pir1HoldTime, buffer.data(), 32, copied), 0);
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(node.Read(NodeNv::Pir1HoldTime, nullptr, 4, copied), LonNode::kBadArgument);
    EXPECT_EQ(node.Read(-1, buffer.data(), 4, copied), LonNode::kBadArgument);
}

TEST_F(LonNodeTest, WriteUpdatesTheNodeAndRefusesWhatItWouldIgnore)
{
    const BYTE value[] = {0x01, 0x2C};
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, value, 2), 0);
    EXPECT_EQ(simulated.Room().Value(NodeNv::Pir1HoldTime), (Bytes{0x01, 0x2C}));

    std::array<BYTE, 32> buffer{};
    ASSERT_EQ(Read(NodeNv::Zone1MaxLevel, buffer), 0);
    const std::size_t sent = Sent();
    EXPECT_EQ(node.Write(NodeNv::Zone1MaxLevel, value, 2), LonNode::kRefused) << "a one-byte NV";
    EXPECT_EQ(Sent(), sent) << "refused without asking the node";
    EXPECT_EQ(node.Write(NodeNv::LuxSensor1, value, 2), LonNode::kRefused) << "an output";
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, nullptr, 2), LonNode::kBadArgument);
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, value, 0), LonNode::kBadArgument);
    EXPECT_TRUE(node.Answers());
}

// The answer to Query NV config does not name its NV: when a read-back shows an update was not
// taken, the configuration it went by is asked for again before the next update.
TEST_F(LonNodeTest, AnUpdateTheNodeDidNotTakeHasItsNvConfigAskedAgain)
{
    simulated.SetAuthenticatedNvs({NodeNv::Pir1HoldTime});
    client.SetKey(AuthKey::Parse("010203040506")); // the node holds another key
    const BYTE value[] = {0x01, 0x2C};
    const std::size_t start = Sent();
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, value, 2), NodeCallResult::NotTaken);
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, value, 2), NodeCallResult::NotTaken);
    EXPECT_EQ(ConfigQueriesSince(start), 2);

    // An update that was taken keeps its configuration.
    const std::size_t taken = Sent();
    EXPECT_EQ(node.Write(NodeNv::Pir2HoldTime, value, 2), 0);
    EXPECT_EQ(node.Write(NodeNv::Pir2HoldTime, value, 2), 0);
    EXPECT_EQ(ConfigQueriesSince(taken), 1);
}

// A device that asks for authentication since its configuration was asked acknowledges a
// plain update and ignores it. The caller's read-back shows that; the next update asks again.
TEST_F(LonNodeTest, AnUpdateWhoseReadBackDiffersHasItsNvConfigAskedAgain)
{
    client.SetKey(AuthKey::Parse("010203040506"));
    ASSERT_EQ(client.UpdateDomain(kNodeId, LonAddress{Domain::Loopback(), 1, 10}), LonResult::Ok) << "gives it the key";
    const BYTE first[] = {0x01, 0x2C};
    ASSERT_EQ(node.Write(NodeNv::Pir1HoldTime, first, 2), 0);
    simulated.SetAuthenticatedNvs({NodeNv::Pir1HoldTime});
    const std::size_t start = Sent();

    const BYTE second[] = {0x02, 0x58};
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, second, 2), 0) << "acknowledged";
    std::array<BYTE, 32> buffer{};
    ASSERT_EQ(Read(NodeNv::Pir1HoldTime, buffer), 0);
    EXPECT_EQ(buffer[0], 0x01) << "not taken";
    EXPECT_EQ(ConfigQueriesSince(start), 0);

    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, second, 2), 0);
    EXPECT_EQ(ConfigQueriesSince(start), 1);
    EXPECT_EQ(simulated.Room().Value(NodeNv::Pir1HoldTime), (Bytes{0x02, 0x58}));

    // A read-back that matches keeps the configuration.
    ASSERT_EQ(Read(NodeNv::Pir1HoldTime, buffer), 0);
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, first, 2), 0);
    EXPECT_EQ(ConfigQueriesSince(start), 1);
}

TEST_F(LonNodeTest, NameComesFromTheCaller)
{
    std::array<BYTE, 64> buffer{};
    LONG copied = 0;
    ASSERT_EQ(node.ReadName(buffer.data(), 64, copied), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), copied), "Room 1.10");
    EXPECT_EQ(buffer[9], 0);
    ASSERT_EQ(node.ReadName(buffer.data(), 4, copied), 0);
    EXPECT_EQ(copied, 4);
}

TEST_F(LonNodeTest, TickAgainstADeadNodeCostsOneTimeoutThenFailsAtOnce)
{
    int failures = 0;
    Tick(failures);
    ASSERT_EQ(failures, 0);
    EXPECT_TRUE(node.Answers());

    network.SetDead(true);
    const std::size_t sent = Sent();
    Milliseconds timeout = client.Timeout(node.Address().ip);
    EXPECT_EQ(Tick(failures), timeout) << "one transaction timeout, not eight";
    EXPECT_EQ(failures, 8);
    EXPECT_EQ(Sent() - sent, 4u) << "the first read and its three retries";
    EXPECT_FALSE(node.Answers());
    EXPECT_EQ(events.counts["timeout"], 1);
    EXPECT_EQ(events.counts["back-off"], 7);
    const BYTE value[] = {0x00, 0x01};
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, value, 2), LonNode::kNoAnswer);
    EXPECT_EQ(Sent() - sent, 4u);

    // The next tick after the back-off tries once more, and again costs one timeout.
    clock.Advance(LonNode::kDefaultBackOff);
    timeout = client.Timeout(node.Address().ip);
    EXPECT_EQ(Tick(failures), timeout);
    EXPECT_EQ(Sent() - sent, 8u);

    // The node is back: the first call after the back-off finds it.
    network.SetDead(false);
    clock.Advance(LonNode::kDefaultBackOff);
    Tick(failures);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(node.Answers());
}

TEST_F(LonNodeTest, RefusalIsNotTakenForADeadNode)
{
    std::array<BYTE, 32> buffer{};
    EXPECT_EQ(Read(200, buffer), LonNode::kRefused);
    EXPECT_TRUE(node.Answers());
    EXPECT_EQ(Read(NodeNv::Pir1HoldTime, buffer), 0);
}

} // namespace
