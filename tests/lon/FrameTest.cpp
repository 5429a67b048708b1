// Frames beyond the observed exchanges: every address format and header option round trips,
// and datagrams that are malformed, truncated or foreign decode to nothing.
#include "host/lon/LsUdpFrame.h"
#include "tests/lon/support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

LsUdpFrame Base(AddressFormat format)
{
    LsUdpFrame frame;
    frame.addressFormat = format;
    frame.pduFormat = PduFormat::Spdu;
    frame.pduType = static_cast<std::uint8_t>(SpduType::Request);
    frame.transactionId = 7;
    frame.apdu = {0x73, 0x01};
    return frame;
}

struct EncodeCase {
    const char* name;
    LsUdpFrame frame;
    const char* datagram;
};

std::vector<EncodeCase> EncodeCases()
{
    std::vector<EncodeCase> cases;
    cases.push_back({"subnet/node", Base(AddressFormat::SubnetNode), "00 11 07 73 01"});
    cases.push_back({"domain broadcast", Base(AddressFormat::DomainBroadcast), "00 21 07 73 01"});
    LsUdpFrame subnet = Base(AddressFormat::SubnetBroadcast);
    subnet.subnet = 5;
    cases.push_back({"subnet broadcast", subnet, "00 31 05 07 73 01"});
    LsUdpFrame group = Base(AddressFormat::Group);
    group.group = 9;
    cases.push_back({"group", group, "00 41 09 07 73 01"});
    LsUdpFrame neuron = Base(AddressFormat::NeuronId);
    neuron.neuronId = NeuronId{{1, 2, 3, 4, 5, 6}};
    cases.push_back({"Neuron ID", neuron, "00 61 00 01 02 03 04 05 06 07 73 01"});
    LsUdpFrame explicitNode = Base(AddressFormat::ExplicitSubnetNode);
    explicitNode.subnet = 3;
    explicitNode.node = 127;
    cases.push_back({"explicit subnet/node", explicitNode, "00 71 03 7F 07 73 01"});
    LsUdpFrame backlog = Base(AddressFormat::DomainBroadcast);
    backlog.backlog = 12;
    backlog.priority = true;
    cases.push_back({"MCR with backlog, priority", backlog, "00 2D 0C 07 73 01"});
    LsUdpFrame arbitrary = Base(AddressFormat::SubnetNode);
    arbitrary.source = SourceAddress{1, 1, Domain::Loopback()};
    cases.push_back({"arbitrary source with a 3-byte domain", arbitrary, "01 11 01 81 02 7F 00 00 07 73 01"});
    LsUdpFrame oneByte = Base(AddressFormat::SubnetNode);
    oneByte.source = SourceAddress{2, 3, Domain::FromBytes(HexBytes("AA"))};
    cases.push_back({"arbitrary source with a 1-byte domain", oneByte, "01 11 02 83 01 AA 07 73 01"});
    LsUdpFrame emptyDomain = Base(AddressFormat::SubnetNode);
    emptyDomain.source = SourceAddress{2, 3, Domain{}};
    cases.push_back({"arbitrary source with the empty domain", emptyDomain, "01 11 02 83 00 07 73 01"});
    LsUdpFrame unacknowledged;
    unacknowledged.addressFormat = AddressFormat::SubnetNode;
    unacknowledged.pduFormat = PduFormat::Apdu;
    unacknowledged.apdu = {0x70};
    cases.push_back({"unacknowledged APDU", unacknowledged, "00 13 70"});
    LsUdpFrame repeated = Base(AddressFormat::SubnetNode);
    repeated.pduFormat = PduFormat::Tpdu;
    repeated.pduType = static_cast<std::uint8_t>(TpduType::UnacknowledgedRepeated);
    cases.push_back({"unacknowledged-repeated TPDU", repeated, "00 10 17 73 01"});
    LsUdpFrame authenticated = Base(AddressFormat::SubnetNode);
    authenticated.pduFormat = PduFormat::Tpdu;
    authenticated.authenticated = true;
    authenticated.transactionId = 5;
    authenticated.apdu = {0xBF, 0xE6, 0x12, 0x34};
    cases.push_back({"authenticated NV update", authenticated, "00 10 85 BF E6 12 34"});
    LsUdpFrame challenge = Base(AddressFormat::SubnetNode);
    challenge.pduFormat = PduFormat::AuthPdu;
    challenge.pduType = static_cast<std::uint8_t>(AuthType::Challenge);
    challenge.transactionId = 5;
    challenge.apdu = {0xAF, 0xB9, 0x97, 0x45, 0x90, 0x32, 0x6F, 0x13};
    cases.push_back({"challenge", challenge, "00 12 85 AF B9 97 45 90 32 6F 13"});
    LsUdpFrame reply = challenge;
    reply.pduType = static_cast<std::uint8_t>(AuthType::Reply);
    reply.apdu = {0xFD, 0x02, 0xF1, 0x91, 0x07, 0x76, 0xE0, 0xB4};
    cases.push_back({"challenge reply", reply, "00 12 A5 FD 02 F1 91 07 76 E0 B4"});
    LsUdpFrame groupChallenge = challenge;
    groupChallenge.addressFormat = AddressFormat::Group;
    groupChallenge.group = 3;
    groupChallenge.authAddressing = AuthAddressing::Group;
    groupChallenge.apdu.push_back(3);
    cases.push_back({"challenge for a group", groupChallenge, "00 42 03 45 AF B9 97 45 90 32 6F 13 03"});
    return cases;
}

TEST(FrameTest, EveryAddressFormatAndOptionRoundTrips)
{
    for (const EncodeCase& c : EncodeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpacedHex(c.frame.Encode()), c.datagram);
        std::optional<LsUdpFrame> decoded = LsUdpFrame::Decode(HexBytes(c.datagram));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.frame);
    }
}

struct RejectCase {
    const char* name;
    const char* datagram;
};

const RejectCase kRejected[] = {
    {"empty", ""},
    {"one byte", "00"},
    {"header only", "00 11"},
    {"enhanced mode", "10 11 07 73 01"},
    {"reserved header bits", "02 11 07 73 01"},
    {"address format 0", "00 01 07 73 01"},
    {"address format 5", "00 51 07 73 01"},
    {"address format 8", "00 81 07 73 01"},
    {"authentication PDU cut short", "00 12 85 AF B9 97 45 90 32 6F"},
    {"authentication PDU too long", "00 12 85 AF B9 97 45 90 32 6F 13 00"},
    {"authentication PDU of type 1", "00 12 95 AF B9 97 45 90 32 6F 13"},
    {"authentication PDU of type 3", "00 12 B5 AF B9 97 45 90 32 6F 13"},
    {"authentication PDU with id 0", "00 12 80 AF B9 97 45 90 32 6F 13"},
    {"group challenge without its group", "00 42 03 45 AF B9 97 45 90 32 6F 13"},
    {"MCR without its backlog byte", "00 29"},
    {"arbitrary source cut short", "01 11 01"},
    {"arbitrary source domain length cut short", "01 11 01 81"},
    {"domain length byte with reserved bits", "01 11 01 81 06 7F 00 00 07 73 01"},
    {"domain shorter than its length code", "01 11 01 81 03 7F 00 00 07"},
    {"subnet broadcast without subnet", "00 31"},
    {"group without group", "00 41"},
    {"Neuron ID cut short", "00 61 00 01 02 03"},
    {"explicit subnet/node cut short", "00 71 03"},
    {"session header without APDU", "00 11 07"},
    {"transaction id 0", "00 11 00 73 01"},
    {"unknown SPDU type", "00 11 17 73 01"},
    {"SPDU reminder", "00 11 47 73 01"},
    {"unknown TPDU type", "00 10 37 73 01"},
    {"TPDU reminder", "00 10 47 73 01"},
    {"acknowledgement carrying data", "00 10 2E 00"},
    {"APDU format without APDU", "00 13"},
    {"not LS/UDP at all", "47 45 54 20 2F 20 48 54 54 50"},
};

TEST(FrameTest, MalformedOrForeignDatagramsDecodeToNothing)
{
    for (const RejectCase& c : kRejected) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(LsUdpFrame::Decode(HexBytes(c.datagram)).has_value());
    }
}

TEST(FrameTest, OversizedDatagramIsRejected)
{
    Bytes datagram = HexBytes("00 13 70");
    datagram.resize(513, 0x00);
    EXPECT_FALSE(LsUdpFrame::Decode(datagram).has_value());
}

TEST(FrameTest, EveryPrefixOfAValidFrameIsRejected)
{
    const Bytes full = HexBytes("01 19 05 01 81 02 7F 00 00 07 73 01");
    ASSERT_TRUE(LsUdpFrame::Decode(full).has_value());
    for (std::size_t length = 0; length + 1 < full.size(); ++length)
        EXPECT_FALSE(LsUdpFrame::Decode(ByteView(full.data(), length)).has_value()) << length << " bytes";
}

} // namespace
