// The exchanges observed between a host and an independent LON/IP device on loopback (domain
// 7F 00 00, host 127.0.1.1, node 127.0.1.10): each datagram decodes to the frame we expect
// and that frame encodes to the same bytes.
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "tests/lon/support/HexBytes.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using namespace lon;

const NeuronId kDeviceId{{0x02, 0xFC, 0x00, 0x00, 0x00, 0x01}};

LsUdpFrame Frame(AddressFormat format, PduFormat pdu, std::uint8_t type, std::uint8_t id, const char* apdu)
{
    LsUdpFrame frame;
    frame.addressFormat = format;
    frame.pduFormat = pdu;
    frame.pduType = type;
    frame.transactionId = id;
    frame.apdu = HexBytes(apdu);
    return frame;
}

LsUdpFrame Request(std::uint8_t id, const char* apdu)
{
    return Frame(AddressFormat::SubnetNode, PduFormat::Spdu, 0, id, apdu);
}

LsUdpFrame Response(std::uint8_t id, const char* apdu)
{
    return Frame(AddressFormat::SubnetNode, PduFormat::Spdu, 2, id, apdu);
}

LsUdpFrame ByNeuronId(std::uint8_t id, const char* apdu)
{
    LsUdpFrame frame = Frame(AddressFormat::NeuronId, PduFormat::Spdu, 0, id, apdu);
    frame.neuronId = kDeviceId;
    return frame;
}

LsUdpFrame FromUnconfigured(LsUdpFrame frame)
{
    frame.source = SourceAddress{0, 0, std::nullopt};
    return frame;
}

struct GoldenCase {
    const char* name;
    const char* datagram;
    LsUdpFrame frame;
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", datagram " << PrintedValue(c.datagram) << "}";
}

const GoldenCase kExchanges[] = {
    {"query ID by domain broadcast", "00 21 01 61 00",
     Frame(AddressFormat::DomainBroadcast, PduFormat::Spdu, 0, 1, "61 00")},
    {"query ID answer from an unconfigured node", "01 11 00 00 21 21 02 FC 00 00 00 01 9F FF FF 05 00 0A 04 01",
     FromUnconfigured(Response(1, "21 02 FC 00 00 00 01 9F FF FF 05 00 0A 04 01"))},
    {"update domain by Neuron ID", "00 61 00 02 FC 00 00 00 01 02 63 00 7F 00 00 00 00 00 01 8A 03 FF FF FF FF FF FF",
     ByNeuronId(2, "63 00 7F 00 00 00 00 00 01 8A 03 FF FF FF FF FF FF")},
    {"set node mode by Neuron ID", "00 61 00 02 FC 00 00 00 01 03 6C 03 04", ByNeuronId(3, "6C 03 04")},
    {"NV fetch 1", "00 11 04 73 01", Request(4, "73 01")},
    {"NV fetch 1 answer", "00 11 24 33 01 01 A1", Response(4, "33 01 01 A1")},
    {"NV fetch 4", "00 11 05 73 04", Request(5, "73 04")},
    {"NV fetch 4 answer", "00 11 25 33 04 04", Response(5, "33 04 04")},
    {"NV fetch 1, escaped index", "00 11 06 73 FF 00 01", Request(6, "73 FF 00 01")},
    {"NV fetch 1, escaped answer", "00 11 26 33 FF 00 01 01 A1", Response(6, "33 FF 00 01 01 A1")},
    {"query NV config 1", "00 11 08 68 01", Request(8, "68 01")},
    {"query NV config 1 answer", "00 11 28 28 3F FE 0F", Response(8, "28 3F FE 0F")},
    {"query status", "00 11 0A 51", Request(10, "51")},
    {"query status answer", "00 11 2A 31 00 00 00 00 00 00 00 00 00 00 01 0C 04 00 A8",
     Response(10, "31 00 00 00 00 00 00 00 00 00 00 01 0C 04 00 A8")},
    {"NV update NV 1, acknowledged", "00 10 0E BF FE 12 34",
     Frame(AddressFormat::SubnetNode, PduFormat::Tpdu, 0, 14, "BF FE 12 34")},
    {"acknowledgement", "00 10 2E", Frame(AddressFormat::SubnetNode, PduFormat::Tpdu, 2, 14, "")},
    {"NV fetch 1 afterwards", "00 11 0F 73 01", Request(15, "73 01")},
    {"NV fetch 1 afterwards, answer", "00 11 2F 33 01 12 34", Response(15, "33 01 12 34")},
    {"repeated request, id 9", "00 11 09 73 05", Request(9, "73 05")},
    {"repeated answer, id 9", "00 11 29 33 05 05", Response(9, "33 05 05")},
};

class GoldenExchangeTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenExchangeTest, DecodesToTheFrame)
{
    const GoldenCase& golden = GetParam();
    std::optional<LsUdpFrame> decoded = LsUdpFrame::Decode(HexBytes(golden.datagram));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, golden.frame);
}

TEST_P(GoldenExchangeTest, EncodesToTheSameBytes)
{
    const GoldenCase& golden = GetParam();
    EXPECT_EQ(SpacedHex(golden.frame.Encode()), golden.datagram);
}

INSTANTIATE_TEST_SUITE_P(, GoldenExchangeTest, testing::ValuesIn(kExchanges),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The requests our own message builders make are the ones the device was sent.
TEST(GoldenExchangeMessagesTest, BuildersMakeTheObservedRequests)
{
    const LonAddress node10{Domain::Loopback(), 1, 10};
    const std::array<std::uint8_t, 6> noKey{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(SpacedHex(QueryIdRequest()), "61 00");
    EXPECT_EQ(SpacedHex(UpdateDomainRequest(0, node10, noKey)), "63 00 7F 00 00 00 00 00 01 8A 03 FF FF FF FF FF FF");
    EXPECT_EQ(SpacedHex(SetNodeModeRequest(NodeMode::ChangeState, kStateConfigured)), "6C 03 04");
    EXPECT_EQ(SpacedHex(NvFetchRequest(1)), "73 01");
    EXPECT_EQ(SpacedHex(NvFetchRequest(300)), "73 FF 01 2C");
    EXPECT_EQ(SpacedHex(QueryNvConfigRequest(1)), "68 01");
    EXPECT_EQ(SpacedHex(QueryStatusRequest()), "51");
    const std::uint8_t value[] = {0x12, 0x34};
    EXPECT_EQ(SpacedHex(NvUpdateMessage(UnboundSelector(1), value)), "BF FE 12 34");
}

TEST(GoldenExchangeMessagesTest, ParsersReadTheObservedAnswers)
{
    auto identity = ParseQueryIdResponse(HexBytes("21 02 FC 00 00 00 01 9F FF FF 05 00 0A 04 01"));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->neuronId, kDeviceId);
    EXPECT_EQ(identity->programId.Text(), "9F FF FF 05 00 0A 04 01");

    EXPECT_EQ(ParseNvFetchResponse(HexBytes("33 01 01 A1"), 1), HexBytes("01 A1"));
    EXPECT_EQ(ParseNvFetchResponse(HexBytes("33 FF 00 01 01 A1"), 1), HexBytes("01 A1"));
    EXPECT_EQ(ParseNvFetchResponse(HexBytes("33 04 04"), 4), HexBytes("04"));

    auto config = ParseQueryNvConfigResponse(HexBytes("28 3F FE 0F"));
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->output);
    EXPECT_EQ(config->selector, 0x3FFE);
    EXPECT_EQ(config->selector, UnboundSelector(1));

    auto status = ParseQueryStatusResponse(HexBytes("31 00 00 00 00 00 00 00 00 00 00 01 0C 04 00 A8"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->resetCause, 0x01);
    EXPECT_EQ(status->state, 0x0C);
    EXPECT_EQ(status->model, 0xA8);
}

} // namespace
