/*
 * Pins down the value types and message parsers on their own, with no network, clock or node. The
 * first tests turn text into domains, IDs, addresses and bytes and back again, and derive an IP
 * from a domain, subnet and node. The later ones feed the parsers whole messages written as hex
 * text. A parser refuses by returning nothing, so most checks are pairs: a form that must be
 * taken, and near misses that must not.
 */
#include "host/lon/LonTypes.h"
#include "host/lon/LonMessages.h"
#include "host/lon/TransactionSettings.h"
#include "tests/lon/support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

// Subnet and node are ints but are cast to one byte before use, so a row outside 0 to 255 would
// wrap and test another address.
struct DerivedCase {
    const char* domain;
    int subnet;
    int node;
    const char* ip; // "" for none
};

const DerivedCase kDerived[] = {
    {"", 1, 10, "192.168.1.10"},
    {"2A", 3, 4, "10.42.3.4"},
    {"7F 00 00", 1, 1, "127.0.1.1"},
    {"7F 00 00", 255, 127, "127.0.255.127"},
    {"C0 A8 00", 7, 8, "192.168.7.8"},
    {"7F 00 01", 1, 1, ""},          // third byte not 0
    {"01 02 03 04 05 06", 1, 1, ""}, // 6-byte domains derive nothing
    {"7F 00 00", 0, 1, ""},          // subnet 0
    {"7F 00 00", 1, 0, ""},          // node 0
    {"7F 00 00", 1, 128, ""},        // node above 127
};

TEST(LonTypesTest, DerivedAddresses)
{
    for (const DerivedCase& c : kDerived) {
        SCOPED_TRACE(std::string(c.domain) + " / " + std::to_string(c.subnet) + " / " + std::to_string(c.node));
        LonAddress address{Domain::Parse(c.domain).value(), static_cast<std::uint8_t>(c.subnet),
                           static_cast<std::uint8_t>(c.node)};
        // A missing IP is compared below as a default Ipv4, so a row that wrongly derives nothing
        // fails as a mismatch and the loop goes on.
        std::optional<Ipv4> ip = address.DerivedIp();
        if (std::string(c.ip).empty())
            EXPECT_FALSE(ip.has_value());
        else
            EXPECT_EQ(ip.value_or(Ipv4{}).Text(), c.ip);
    }
}

TEST(LonTypesTest, HexTextInEveryAcceptedForm)
{
    const Bytes expected{0x94, 0x5A, 0x52, 0x33, 0x5F, 0x36, 0x62, 0x2E};
    for (const char* text :
         {"94 5A 52 33 5F 36 62 2E", "945A52335F36622E", "94:5a:52:33:5f:36:62:2e", "94-5A-52-33-5F-36-62-2E"})
        EXPECT_EQ(ParseHex(text), expected) << text;
    // In turn: half a byte, a half byte at the end, two separators, a space before, a space after,
    // a letter beyond F, a separator inside a byte, and an unknown separator.
    for (const char* text : {"9", "94 5", "94  5A", " 94", "94 ", "G4", "9 45A", "94;5A"})
        EXPECT_FALSE(ParseHex(text).has_value()) << text;
    EXPECT_EQ(SpacedHex(expected), "94 5A 52 33 5F 36 62 2E");
    EXPECT_EQ(PlainHex(expected), "945A52335F36622E");
    EXPECT_EQ(ProgramId::Parse("945A52335F36622E").value().Text(), "94 5A 52 33 5F 36 62 2E");
    // A neuron ID is exactly six bytes and a program ID exactly eight; one short and one over must
    // both fail, not be padded or cut.
    EXPECT_FALSE(NeuronId::Parse("01 02 03 04 05").has_value());
    EXPECT_FALSE(ProgramId::Parse("01 02 03 04 05 06 07 08 09").has_value());
}

TEST(LonTypesTest, DomainsOnlyOfTheLengthsPacketsCarry)
{
    for (const char* text : {"", "01", "01 02 03", "01 02 03 04 05 06"})
        EXPECT_TRUE(Domain::Parse(text).has_value()) << text;
    for (const char* text : {"01 02", "01 02 03 04", "01 02 03 04 05 06 07"})
        EXPECT_FALSE(Domain::Parse(text).has_value()) << text;
    EXPECT_EQ(Domain::Loopback().Text(), "7F 00 00");
    // The length code is not the byte count: three bytes is the third of the lengths 0, 1, 3 and
    // 6, counted from 0, hence 2.
    EXPECT_EQ(Domain::Loopback().LengthCode(), 2);
}

TEST(LonTypesTest, Ipv4Text)
{
    EXPECT_EQ(Ipv4::Parse("127.0.1.10").value().Text(), "127.0.1.10");
    EXPECT_EQ(Ipv4::Parse("239.192.0.0"), Ipv4::DomainBroadcastGroup());
    for (const char* text :
         {"", "127.0.1", "127.0.1.256", "127.0.1.1.1", "127..1.1", "a.b.c.d", "127.0.1.1 ", "1271.0.0.1"})
        EXPECT_FALSE(Ipv4::Parse(text).has_value()) << text;
}

TEST(LonTypesTest, TransmitTimerCodes)
{
    // Each pair of codes doubles the pair before it: even codes give 16 shifted by half the code,
    // odd ones half as much again. Code 5 is 64 plus 32, which is 96.
    const int expected[] = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072};
    for (int code = 0; code < 16; ++code)
        EXPECT_EQ(TransmitTimerFromCode(code).count(), expected[code]) << "code " << code;
}

// What a client accepts as an answer: the success code with enough bytes, and nothing else,
// whatever quirks the field shows.
TEST(LonTypesMessagesTest, AnswersAreJudgedByCodeAndLength)
{
    EXPECT_FALSE(ParseNvFetchResponse(HexBytes("33"), 1)) << "a bare success code";
    EXPECT_FALSE(ParseNvFetchResponse(HexBytes("33 01"), 1)) << "no value byte";
    EXPECT_FALSE(ParseNvFetchResponse(HexBytes("33 02 00"), 1)) << "another NV's value";
    EXPECT_FALSE(ParseNvFetchResponse(HexBytes("33 FF 00"), 1)) << "an escaped index cut short";
    EXPECT_FALSE(ParseNvFetchResponse(HexBytes("13"), 1)) << "failure";
    // An index of 255 or more does not fit the single byte, so FF announces two more: 01 2C is
    // 300, and the value starts after them.
    EXPECT_EQ(ParseNvFetchResponse(HexBytes("33 FF 01 2C 07"), 300), HexBytes("07"));
    EXPECT_FALSE(ParseQueryNvConfigResponse(HexBytes("28 3F FE")));
    EXPECT_FALSE(ParseQueryStatusResponse(HexBytes("31 00 00")));
    // One byte short: the code, six bytes of neuron ID and only seven of the program ID's eight.
    EXPECT_FALSE(ParseQueryIdResponse(HexBytes("21 02 FC 00 00 00 01 9F FF FF 05 00 0A 04")));
    // Complete, but 7F marks a service pin, which nobody asked for; it must not pass as the answer
    // to a query.
    EXPECT_FALSE(ParseQueryIdResponse(HexBytes("7F 02 FC 00 00 00 01 9F FF FF 05 00 0A 04 01")));
    EXPECT_TRUE(ParseServicePin(HexBytes("7F 02 FC 00 00 00 01 9F FF FF 05 00 0A 04 01")));
    // An answer keeps the low five bits of its request's code and adds 20 for success. Request 6C
    // is thus answered by 2C or 0C, and 63 by 23 or 03.
    EXPECT_TRUE(IsFailure(HexBytes("03"), Code::UpdateDomain));
    EXPECT_TRUE(IsSuccess(HexBytes("2C"), Code::SetNodeMode));
    EXPECT_TRUE(IsFailure(HexBytes("11"), Code::QueryStatus));
    EXPECT_FALSE(IsSuccess(HexBytes(""), Code::QueryStatus));
}

TEST(LonTypesMessagesTest, RequestsTheNodeReads)
{
    EXPECT_EQ(ParseIndexRequest(HexBytes("73 05")), 5);
    EXPECT_EQ(ParseIndexRequest(HexBytes("73 FF 01 2C")), 300);
    EXPECT_FALSE(ParseIndexRequest(HexBytes("73")));
    EXPECT_FALSE(ParseIndexRequest(HexBytes("73 FF 01")));
    EXPECT_FALSE(ParseIndexRequest(HexBytes("73 05 00")));

    // After the code come the domain index, six bytes of domain padded with zeros, the subnet, the
    // node, the domain length and six bytes of key. The node byte 8A is 10 with the top bit set,
    // and the update is then not a clone.
    auto update = ParseUpdateDomainRequest(HexBytes("63 00 7F 00 00 00 00 00 01 8A 03 FF FF FF FF FF FF"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->address, (LonAddress{Domain::Loopback(), 1, 10}));
    EXPECT_FALSE(update->clone);
    EXPECT_FALSE(ParseUpdateDomainRequest(HexBytes("63 00 7F 00 00 00 00 00 01 8A 02 FF FF FF FF FF FF")))
        << "length 2";
    EXPECT_FALSE(ParseUpdateDomainRequest(HexBytes("63 00 7F 00 00 00 00 00 01 8A 03 FF FF FF FF FF"))) << "short key";

    auto mode = ParseSetNodeModeRequest(HexBytes("6C 03 04"));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->mode, NodeMode::ChangeState);
    EXPECT_EQ(mode->state, kStateConfigured);
    EXPECT_FALSE(ParseSetNodeModeRequest(HexBytes("6C 03"))) << "change state without a state";
    EXPECT_FALSE(ParseSetNodeModeRequest(HexBytes("6C 07")));

    // The top bit marks an NV message and the next one is the direction; the other 14 bits of FF
    // FE are the selector 3FFE.
    auto nv = ParseNvUpdate(HexBytes("FF FE 12 34"));
    ASSERT_TRUE(nv);
    EXPECT_TRUE(nv->directionBit);
    EXPECT_EQ(nv->selector, 0x3FFE);
    EXPECT_FALSE(ParseNvUpdate(HexBytes("BF FE"))) << "no value";
    EXPECT_FALSE(ParseNvUpdate(HexBytes("3F FE 12"))) << "not an NV message";
    // Unbound selectors count down from 3FFF, so the index is 3FFF less the selector: 3FFE is NV
    // 1.
    EXPECT_EQ(IndexOfUnboundSelector(0x3FFE), 1);
    EXPECT_FALSE(IndexOfUnboundSelector(0x2FFF));
}

} // namespace
