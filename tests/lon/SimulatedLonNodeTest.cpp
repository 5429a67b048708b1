// The receiver's side: what a simulated node answers, what it refuses, and how it answers a
// repeated transaction from its cache without acting twice. No sockets.
#include "host/simulator/SimulatedLonNode.h"
#include "host/simulator/NodeVariables.h"
#include "tests/lon/support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

const Ipv4 kSenderIp{{127, 0, 1, 1}};
const Ipv4 kFactory{{127, 0, 0, 10}};
const NeuronId kId{{0x05, 0x33, 0, 0, 10, 0}};
const LonAddress kAddress{Domain::Loopback(), 1, 10};

LsUdpFrame FrameToNode(AddressFormat format, PduFormat pdu, std::uint8_t id, Bytes apdu)
{
    LsUdpFrame frame;
    frame.addressFormat = format;
    frame.pduFormat = pdu;
    frame.pduType = 0;
    frame.transactionId = id;
    frame.apdu = std::move(apdu);
    if (format == AddressFormat::NeuronId)
        frame.neuronId = kId;
    return frame;
}

LsUdpFrame RequestToNode(std::uint8_t id, Bytes apdu)
{
    return FrameToNode(AddressFormat::SubnetNode, PduFormat::Spdu, id, std::move(apdu));
}

LsUdpFrame Update(std::uint8_t id, int index, Bytes value, bool directionBit = false)
{
    Bytes apdu = NvUpdateMessage(UnboundSelector(index), value);
    if (directionBit)
        apdu[0] |= 0x40;
    return FrameToNode(AddressFormat::SubnetNode, PduFormat::Tpdu, id, apdu);
}

class SimulatedLonNodeTest : public testing::Test {
protected:
    SimulatedLonNode node{kId, kFactory};
    Milliseconds now{5000};

    std::optional<Bytes> Send(const LsUdpFrame& frame, bool viaGroup = false)
    {
        now += Milliseconds{1};
        return node.Handle(frame, kSenderIp, viaGroup, now);
    }

    void Commission()
    {
        ASSERT_TRUE(Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 1,
                                     UpdateDomainRequest(0, kAddress, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
                         true));
        ASSERT_TRUE(
            Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 2, SetNodeModeRequest(NodeMode::ChangeState, 4)),
                 true));
        node.SetCurrentIp(node.WantedIp());
    }

    Bytes Value(int index) const { return node.Room().Value(index); }
};

TEST_F(SimulatedLonNodeTest, UnconfiguredNodeAnswersOnlyBroadcastAndNeuronId)
{
    auto answer = Send(FrameToNode(AddressFormat::DomainBroadcast, PduFormat::Spdu, 1, QueryIdRequest()), true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(SpacedHex(*answer), "01 11 00 00 21 21 05 33 00 00 0A 00 94 5A 52 33 5F 36 62 2E");
    EXPECT_FALSE(Send(RequestToNode(2, NvFetchRequest(1))));
    EXPECT_FALSE(Send(RequestToNode(3, QueryStatusRequest())));
    EXPECT_TRUE(Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 4, QueryStatusRequest())));
    LsUdpFrame otherNode = FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 5, QueryStatusRequest());
    otherNode.neuronId.bytes[5] = 1;
    EXPECT_FALSE(Send(otherNode));
}

TEST_F(SimulatedLonNodeTest, CommissioningMovesTheNodeToItsDerivedAddress)
{
    EXPECT_EQ(node.WantedIp(), kFactory);
    Commission();
    EXPECT_TRUE(node.Configuration().configured);
    EXPECT_EQ(node.WantedIp(), (Ipv4{{127, 0, 1, 10}}));
    // Configured at its derived address, it answers without a source address.
    EXPECT_EQ(SpacedHex(*Send(RequestToNode(9, NvFetchRequest(4)))), "00 11 29 33 04 00");
    // Nobody asks a configured node for its ID.
    EXPECT_FALSE(Send(FrameToNode(AddressFormat::DomainBroadcast, PduFormat::Spdu, 10, QueryIdRequest()), true));
    // Away from its derived address, it says who it is.
    node.SetCurrentIp(kFactory);
    auto answer = LsUdpFrame::Decode(*Send(RequestToNode(11, QueryStatusRequest()))).value();
    ASSERT_TRUE(answer.source);
    EXPECT_EQ(*answer.source, (SourceAddress{1, 10, Domain::Loopback()}));
}

TEST_F(SimulatedLonNodeTest, BadCommissioningStepsAreRefused)
{
    // "configured" before an address, a clone domain, subnet 0, a second domain index
    EXPECT_EQ(
        Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 1, SetNodeModeRequest(NodeMode::ChangeState, 4)))
            ->back(),
        0x0C);
    Bytes clone = UpdateDomainRequest(0, kAddress, {});
    clone[9] &= 0x7F;
    EXPECT_EQ(Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 2, clone))->back(), 0x03);
    EXPECT_EQ(Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 3,
                               UpdateDomainRequest(0, LonAddress{Domain::Loopback(), 0, 10}, {})))
                  ->back(),
              0x03);
    EXPECT_EQ(
        Send(FrameToNode(AddressFormat::NeuronId, PduFormat::Spdu, 4, UpdateDomainRequest(1, kAddress, {})))->back(),
        0x03);
    EXPECT_FALSE(node.Configuration().address);
}

struct UpdateCase {
    const char* name;
    int index;
    Bytes value;
    bool directionBit;
    bool applied;
};

TEST_F(SimulatedLonNodeTest, UpdatesAreAcknowledgedButOnlyValidOnesApplied)
{
    Commission();
    const UpdateCase cases[] = {
        {"input NV, right length", NodeNv::Pir1HoldTime, {0x12, 0x34}, false, true},
        {"one-byte input NV", NodeNv::Zone1MaxLevel, {0x64}, false, true},
        {"wrong length", NodeNv::Pir1HoldTime, {0x12}, false, false},
        {"too long", NodeNv::Zone1MaxLevel, {0x64, 0x00}, false, false},
        {"output NV", NodeNv::LuxSensor1, {0x00, 0x01}, false, false},
        {"direction bit set", NodeNv::Pir2HoldTime, {0x00, 0x01}, true, false},
        {"unknown NV", 62, {0x00, 0x01}, false, false},
    };
    std::uint8_t id = 3;
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bytes> before =
            SimulatedNode::HasNv(c.index) ? std::optional(Value(c.index)) : std::nullopt;
        auto ack = Send(Update(id, c.index, c.value, c.directionBit));
        ASSERT_TRUE(ack);
        EXPECT_EQ(SpacedHex(*ack), "00 10 2" + std::string(1, "0123456789ABCDEF"[id]));
        if (before) {
            EXPECT_EQ(Value(c.index), c.applied ? c.value : *before);
        }
        id = id == 15 ? 1 : id + 1;
    }
    EXPECT_EQ(node.Count().updatesApplied, 2u);
    EXPECT_EQ(node.Count().updatesIgnored, 5u);
}

TEST_F(SimulatedLonNodeTest, UnconfiguredNodeIgnoresUpdates)
{
    const Bytes before = Value(NodeNv::Pir1HoldTime);
    LsUdpFrame update = Update(1, NodeNv::Pir1HoldTime, {0x12, 0x34});
    update.addressFormat = AddressFormat::NeuronId;
    update.neuronId = kId;
    EXPECT_TRUE(Send(update));
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), before);
}

TEST_F(SimulatedLonNodeTest, RepeatedTransactionIsAnsweredFromTheCacheWithoutActingTwice)
{
    Commission();
    const LsUdpFrame reset = Update(5, NodeNv::RunHourReset, {0x00, 0x0B});
    auto first = Send(reset);
    // The counter runs again before the retry arrives: acting twice would reset it again.
    node.Room().SetValue(NodeNv::Zone1Light1RunHours, HexBytes("00 07"));
    auto repeat = Send(reset);
    ASSERT_TRUE(first && repeat);
    EXPECT_EQ(*repeat, *first);
    EXPECT_EQ(Value(NodeNv::Zone1Light1RunHours), HexBytes("00 07"));
    EXPECT_EQ(node.Count().updatesApplied, 1u);
    EXPECT_EQ(node.Count().repeatsAnswered, 1u);

    // A fetch repeated with the same id gets the first answer byte for byte.
    auto fetch = Send(RequestToNode(9, NvFetchRequest(NodeNv::Pir1HoldTime)));
    node.Room().SetValue(NodeNv::Pir1HoldTime, HexBytes("00 01"));
    EXPECT_EQ(Send(RequestToNode(9, NvFetchRequest(NodeNv::Pir1HoldTime))), fetch);
}

TEST_F(SimulatedLonNodeTest, NewTransactionsAreActedOn)
{
    Commission();
    Send(Update(5, NodeNv::Pir1HoldTime, {0x00, 0x01}));
    Send(Update(6, NodeNv::Pir1HoldTime, {0x00, 0x02})); // next id
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), HexBytes("00 02"));
    Send(Update(6, NodeNv::Pir1HoldTime, {0x00, 0x03})); // same id, other bytes
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), HexBytes("00 03"));
    now += ReceiveCache::kDefaultReceiveTimer;
    Send(Update(6, NodeNv::Pir1HoldTime, {0x00, 0x03})); // same again, much later
    EXPECT_EQ(node.Count().updatesApplied, 4u);
    EXPECT_EQ(node.Count().repeatsAnswered, 0u);
}

TEST_F(SimulatedLonNodeTest, FetchAndConfigOfEveryNvAndOfUnknownOnes)
{
    Commission();
    for (int index = 0; index < SimulatedNode::kNvCount; ++index) {
        auto fetched = LsUdpFrame::Decode(*Send(RequestToNode(1 + index % 15, NvFetchRequest(index)))).value();
        EXPECT_EQ(ParseNvFetchResponse(fetched.apdu, index), Value(index)) << "NV " << index;
        auto config =
            LsUdpFrame::Decode(*Send(RequestToNode(1 + (index + 7) % 15, QueryNvConfigRequest(index)))).value();
        auto parsed = ParseQueryNvConfigResponse(config.apdu);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->selector, UnboundSelector(index));
        EXPECT_EQ(parsed->output, SimulatedLonNode::IsOutput(index)) << "NV " << index;
    }
    auto unknown = LsUdpFrame::Decode(*Send(RequestToNode(3, NvFetchRequest(300)))).value();
    EXPECT_EQ(SpacedHex(unknown.apdu), "13");
}

TEST_F(SimulatedLonNodeTest, OutputsAreTheLiveValues)
{
    for (int index : {NodeNv::Zone1Occupancy, NodeNv::LuxSensor1, NodeNv::Zone1Light1Level, NodeNv::Zone1VavState,
                      NodeNv::Zone1Light1RunHours, 16})
        EXPECT_TRUE(SimulatedLonNode::IsOutput(index)) << index;
    for (int index : {NodeNv::Pir1HoldTime, NodeNv::Zone1MaxLevel, NodeNv::RunHourReset, 40, 8, 21})
        EXPECT_FALSE(SimulatedLonNode::IsOutput(index)) << index;
}

TEST_F(SimulatedLonNodeTest, ServicePinAndWink)
{
    EXPECT_EQ(SpacedHex(node.ServicePinDatagram()), "01 23 00 00 7F 05 33 00 00 0A 00 94 5A 52 33 5F 36 62 2E");
    Commission();
    LsUdpFrame wink = FrameToNode(AddressFormat::SubnetNode, PduFormat::Apdu, 0, WinkRequest());
    EXPECT_FALSE(Send(wink));
    EXPECT_EQ(node.Count().winks, 1u);
}

TEST_F(SimulatedLonNodeTest, NeuronIdsFollowTheAddressAndIndex)
{
    EXPECT_EQ(SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 200, 100}}, 0).Text(), "05 33 00 C8 64 00");
    EXPECT_EQ(SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 200, 100}}, 3).Text(), "05 33 00 C8 64 03");
    EXPECT_NE(SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 201, 100}}, 0),
              SimulatedLonNode::NeuronIdFor(Ipv4{{127, 0, 200, 100}}, 0));
}

} // namespace

namespace {
// zr3-node's line for each node it serves: the Neuron ID as zr3-host prints and takes it.
TEST(SimulatedLonNodeDescription, SpellsTheNeuronIdAsTheHostDoes)
{
    SimulatedLonNode node(kId, kFactory);
    EXPECT_EQ(node.Description(),
              "Neuron ID 053300000A00, program ID 94 5A 52 33 5F 36 62 2E, at 127.0.0.10, unconfigured");
    node.Restore({kAddress, true, std::nullopt});
    node.SetCurrentIp(Ipv4{{127, 0, 1, 10}});
    EXPECT_EQ(node.Description(),
              "Neuron ID 053300000A00, program ID 94 5A 52 33 5F 36 62 2E, at 127.0.1.10, configured as 7F 00 00 / 1 / "
              "10");
    EXPECT_EQ(NeuronId::Parse("053300000A00"), NeuronId::Parse("05 33 00 00 0A 00")) << "both spellings are taken";
}
} // namespace
