// The domain key and the reply to a device's challenge.
#include "host/lon/AuthKey.h"
#include "tests/lon/support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

Challenge ChallengeOf(const char* text)
{
    Challenge challenge{};
    const Bytes bytes = HexBytes(text);
    std::copy(bytes.begin(), bytes.end(), challenge.begin());
    return challenge;
}

AuthKey KeyOf(const char* text) { return AuthKey::Parse(text).value(); }

TEST(AuthKeyReplyTest, GoldenVectorFromTheDevice)
{
    const Challenge reply =
        ChallengeReply(ChallengeOf("AF B9 97 45 90 32 6F 13"), HexBytes("BF E6 12 34"), KeyOf("01 02 03 04 05 A6"));
    EXPECT_EQ(SpacedHex(reply), "FD 02 F1 91 07 76 E0 B4");
}

struct ReplyCase {
    const char* name;
    const char* key;
    Bytes apdu;
    const char* reply;
};

// Edge cases; the replies come from a second, independent implementation of the computation.
TEST(AuthKeyReplyTest, EdgeCases)
{
    auto counting = [](std::size_t length) {
        Bytes apdu(length);
        for (std::size_t i = 0; i < length; ++i)
            apdu[i] = static_cast<std::uint8_t>(i * 7 + 1);
        return apdu;
    };
    const ReplyCase cases[] = {
        {"an empty APDU leaves the challenge unchanged", "01 02 03 04 05 A6", {}, "AF B9 97 45 90 32 6F 13"},
        {"a key with all bits set", "FF FF FF FF FF FF", HexBytes("BF E6 12 34"), "EC 7E 08 58 6F 6B 8A 10"},
        {"a key with no bits set", "00 00 00 00 00 00", HexBytes("BF E6 12 34"), "63 3F 3C 19 2E 76 E4 D0"},
        {"an APDU of exactly one pass", "01 02 03 04 05 A6", counting(48), "48 F6 AA 7F A9 2C D6 19"},
        {"an APDU one byte longer than a pass", "01 02 03 04 05 A6", counting(49), "8D A2 4A 06 E6 22 A3 84"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Challenge reply = ChallengeReply(ChallengeOf("AF B9 97 45 90 32 6F 13"), c.apdu, KeyOf(c.key));
        EXPECT_EQ(SpacedHex(reply), c.reply);
    }
}

TEST(AuthKeyReplyTest, EveryBitOfKeyAndApduCounts)
{
    const Challenge challenge = ChallengeOf("AF B9 97 45 90 32 6F 13");
    const Bytes apdu = HexBytes("BF E6 12 34");
    const AuthKey key = KeyOf("01 02 03 04 05 A6");
    const Challenge reply = ChallengeReply(challenge, apdu, key);
    for (std::size_t bit = 0; bit < 48; ++bit) {
        AuthKey other = key;
        other.bytes[bit / 8] ^= static_cast<std::uint8_t>(1 << bit % 8);
        EXPECT_NE(ChallengeReply(challenge, apdu, other), reply) << "key bit " << bit;
    }
    for (std::size_t bit = 0; bit < 32; ++bit) {
        Bytes other = apdu;
        other[bit / 8] ^= static_cast<std::uint8_t>(1 << bit % 8);
        EXPECT_NE(ChallengeReply(challenge, other, key), reply) << "APDU bit " << bit;
    }
    // A second pass takes the bytes beyond the first 48.
    Bytes longApdu(60, 0x11);
    Bytes changed = longApdu;
    changed.front() ^= 1;
    EXPECT_NE(ChallengeReply(challenge, longApdu, key), ChallengeReply(challenge, changed, key));
}

TEST(AuthKeyTest, ParsesTwelveHexDigitsInEitherForm)
{
    EXPECT_EQ(KeyOf("0102030405A6"), KeyOf("01 02 03 04 05 a6"));
    EXPECT_EQ(KeyOf("01:02:03:04:05:A6").bytes, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 0xA6}));
    for (const char* bad : {"", "0102030405", "0102030405A6B7", "01 02 03 04 05 G6", "secret"})
        EXPECT_FALSE(AuthKey::Parse(bad)) << bad;
}

TEST(AuthKeyTest, FingerprintTellsKeysApartWithoutShowingThem)
{
    const AuthKey key = KeyOf("01 02 03 04 05 A6");
    const std::string fingerprint = key.Fingerprint();
    EXPECT_EQ(fingerprint.size(), 4u);
    EXPECT_EQ(fingerprint, KeyOf("0102030405A6").Fingerprint());
    EXPECT_NE(fingerprint, KeyOf("01 02 03 04 05 A7").Fingerprint());
    EXPECT_EQ(PlainHex(key.bytes).find(fingerprint), std::string::npos);
}

TEST(AuthKeyTest, GeneratedKeysDiffer)
{
    const auto first = AuthKey::Generate();
    const auto second = AuthKey::Generate();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
}

} // namespace
