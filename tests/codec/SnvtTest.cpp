/*
 * Tests the conversions between node bytes and numbers declared in codec/Snvt.h: 16-bit values,
 * times in tenths of a second, percentages in half steps, signed bytes and flag bits. Tables of
 * worked cases go through the Expect helpers, while loops compare wide ranges with a plain
 * calculation made in the test. Together they fix the rules of the encoders: truncate toward zero,
 * keep the low bits, and give zero for anything not finite.
 */
#include "codec/Snvt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Neither infinities nor NaN can be converted to an integer in a defined way, so the encoders need
// a rule of their own for them.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();

struct TwoBytes {
    std::uint8_t high;
    std::uint8_t low;
};

struct TwoByteEncoding {
    double value;
    std::uint8_t high;
    std::uint8_t low;
};

struct OneByteEncoding {
    double value;
    std::uint8_t byte;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing case, named by
// its value.
void ExpectHighAndLowBytes(const std::vector<TwoByteEncoding>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(HighByteOf(c.value), c.high) << "value " << c.value;
        EXPECT_EQ(LowByteOf(c.value), c.low) << "value " << c.value;
    }
}

void ExpectTimeSecBytes(const std::vector<TwoByteEncoding>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSecHighByte(c.value), c.high) << "seconds " << c.value;
        EXPECT_EQ(TimeSecLowByte(c.value), c.low) << "seconds " << c.value;
    }
}

void ExpectPercentBytes(const std::vector<OneByteEncoding>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(PercentToByte(c.value), c.byte) << "percent " << c.value;
    }
}

// Mirrors the bit order by bit position, independently of the flag masks.
std::uint8_t MirroredBits(std::uint8_t b)
{
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((b >> bit) & 1) {
            // Bit 0 lands on bit 7 and bit 2 on bit 5, so 0x05 becomes 0x80 | 0x20 = 0xA0.
            mirrored = static_cast<std::uint8_t>(mirrored | (1 << (7 - bit)));
        }
    }
    return mirrored;
}

TEST(SnvtUint16FromBytes, CombinesHighAndLowByte)
{
    EXPECT_EQ(Uint16FromBytes(0x01, 0x02), 258);
    EXPECT_EQ(Uint16FromBytes(0x00, 0x00), 0);
    EXPECT_EQ(Uint16FromBytes(0x00, 0xFF), 255);
    EXPECT_EQ(Uint16FromBytes(0x80, 0x00), 32768);
    EXPECT_EQ(Uint16FromBytes(0xFF, 0xFF), 65535);
}

// A signed 16-bit result would turn negative once the high byte reaches 0x80. Both steps divide
// 255, so the sweep ends exactly on 0xFF, 0xFF.
TEST(SnvtUint16FromBytes, IsNeverNegativeOverASpreadOfBytes)
{
    for (int high = 0; high < 256; high += 5) {
        for (int low = 0; low < 256; low += 3) {
            EXPECT_EQ(Uint16FromBytes(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low)),
                      high * 256 + low);
        }
    }
}

// The bytes hold tenths of a second and the result is cut, not rounded: 0x0081 is 129 tenths and
// gives 12, not 13.
TEST(SnvtTimeSecFromBytes, DropsTheTenths)
{
    const std::vector<std::pair<TwoBytes, double>> cases = {
        {{0x00, 0x7B}, 12.0},                                              // 12.3 s
        {{0x00, 0x81}, 12.0},                                              // 12.9 s
        {{0x00, 0x7D}, 12.0},                                              // 12.5 s
        {{0x00, 0x09}, 0.0},                                               // 0.9 s
        {{0x00, 0x0A}, 1.0},    {{0x00, 0x00}, 0.0}, {{0x01, 0x2C}, 30.0}, // 300 tenths
        {{0xFF, 0xFF}, 6553.0},                                            // 65535 tenths
    };
    for (const auto& [bytes, seconds] : cases) {
        // The braces turn the bytes into int, as a stream would print a std::uint8_t as a
        // character.
        EXPECT_EQ(TimeSecFromBytes(bytes.high, bytes.low), seconds)
            << "bytes " << int{bytes.high} << ", " << int{bytes.low};
    }
}

TEST(SnvtTimeSecFromBytes, GivesWholeSecondsOverASpreadOfBytes)
{
    // A step of 7 shares no factor with 10, so the sweep meets each possible last digit, and
    // integer division gives the expected whole seconds.
    for (int raw = 0; raw < 65536; raw += 7) {
        EXPECT_EQ(TimeSecFromBytes(static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)),
                  static_cast<double>(raw / 10))
            << "raw " << raw;
    }
}

TEST(SnvtSignedByteValue, ReadsTwosComplement)
{
    EXPECT_EQ(SignedByteValue(0x00), 0);
    EXPECT_EQ(SignedByteValue(0x01), 1);
    EXPECT_EQ(SignedByteValue(0x7F), 127);
    EXPECT_EQ(SignedByteValue(0x80), -128);
    EXPECT_EQ(SignedByteValue(0xFF), -1);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(SignedByteValue(static_cast<std::uint8_t>(b)), b < 128 ? b : b - 256) << "byte " << b;
    }
}

// One step is half a percent, so 0xC8 = 200 gives 100. Halves are exact in a double, which allows
// comparison without a tolerance.
TEST(SnvtPercentFromByte, HalvesTheUnsignedByte)
{
    EXPECT_EQ(PercentFromByte(0x00), 0.0);
    EXPECT_EQ(PercentFromByte(0x01), 0.5);
    EXPECT_EQ(PercentFromByte(0xC8), 100.0);
    EXPECT_EQ(PercentFromByte(0x80), 64.0);
    EXPECT_EQ(PercentFromByte(0xFF), 127.5);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(PercentFromByte(static_cast<std::uint8_t>(b)), b * 0.5) << "byte " << b;
    }
}

// The value is doubled, cut toward zero and reduced to its low eight bits: 99.9 becomes 199.8 and
// then 199. There is no clamping, so 128.0 doubles to 256 and wraps to 0, while -0.5 becomes -1
// and is stored as 0xFF.
TEST(SnvtPercentToByte, TruncatesAndWraps)
{
    ExpectPercentBytes({
        {0.0, 0x00},
        {0.5, 0x01},
        {100.0, 0xC8},
        {50.25, 0x64},
        {99.9, 199},
        {127.5, 0xFF},
        {128.0, 0x00},
        {128.5, 0x01},
        {-0.2, 0x00},
        {-0.5, 0xFF},
        {-1.0, 0xFE},
    });
}

// Cutting toward zero differs from rounding down for negatives: -3.99 becomes -3, stored as
// 0xFFFD, and -0.9 becomes 0.
TEST(SnvtHighAndLowByteOf, TruncateTowardZeroAndWrapToSixteenBits)
{
    ExpectHighAndLowBytes({
        {0.0, 0x00, 0x00},
        {300.7, 0x01, 0x2C},
        {3.99, 0x00, 0x03},
        {255.0, 0x00, 0xFF},
        {256.0, 0x01, 0x00},
        {65535.0, 0xFF, 0xFF},
        {65535.9, 0xFF, 0xFF},
        {65536.0, 0x00, 0x00},
        {65537.0, 0x00, 0x01},
        {-0.9, 0x00, 0x00},
        {-1.0, 0xFF, 0xFF},
        {-3.99, 0xFF, 0xFD},
        {-128.0, 0xFF, 0x80},
        {-65536.0, 0x00, 0x00},
    });
}

TEST(SnvtHighAndLowByteOf, EncodeWhatUint16FromBytesDecodes)
{
    // The range passes both ends of 0 to 65535 to include wrapping; -70000 must come back as
    // -70000 + 131072 = 61072.
    for (int value = -70000; value <= 140000; value += 13) {
        const double v = value;
        EXPECT_EQ(Uint16FromBytes(HighByteOf(v), LowByteOf(v)), value & 0xFFFF) << "value " << value;
    }
}

// Seconds are multiplied by ten before the cut, so 4.35 gives 43.5 tenths and stores 43 = 0x2B.
// The largest time that fits is 6553.5, and 6553.6 makes 65536 tenths, which wraps to 0.
TEST(SnvtTimeSecBytes, StoreTruncatedTenths)
{
    ExpectTimeSecBytes({
        {0.0, 0x00, 0x00},
        {12.5, 0x00, 0x7D},
        {4.35, 0x00, 0x2B},
        {30.0, 0x01, 0x2C},
        {6553.5, 0xFF, 0xFF},
        {6553.6, 0x00, 0x00},
        {-0.05, 0x00, 0x00},
        {-1.0, 0xFF, 0xF6},
    });
}

// Encoding keeps the tenths but decoding drops them: 12.5 is stored as 125 and read back as 12.
// Whole seconds up to 6553 survive the round trip.
TEST(SnvtTimeSecBytes, TenthsAreLostOnTheWayBack)
{
    EXPECT_EQ(TimeSecFromBytes(TimeSecHighByte(12.5), TimeSecLowByte(12.5)), 12.0);
    EXPECT_EQ(TimeSecFromBytes(TimeSecHighByte(6553.0), TimeSecLowByte(6553.0)), 6553.0);
}

// Within the signed 32-bit range every encoder must give exactly what a
// truncating cast followed by masking gives.
TEST(SnvtEncoders, MatchATruncatingCastWithinTheThirtyTwoBitRange)
{
    const std::vector<double> values = {
        0.0,        0.3,          -0.3,          1.7,          -1.7,          255.5,      -255.5,
        32767.9,    -32768.9,     65535.5,       -65535.5,     123456.78,     -123456.78, 1e8 + 0.5,
        -1e8 - 0.5, 9.87654321e8, -9.87654321e8, 2147483647.0, -2147483648.0,
    };
    for (double v : values) {
        const auto whole = static_cast<std::int32_t>(v);
        EXPECT_EQ(HighByteOf(v), static_cast<std::uint8_t>(whole >> 8)) << "value " << v;
        EXPECT_EQ(LowByteOf(v), static_cast<std::uint8_t>(whole)) << "value " << v;
        // The bounds keep the scaled value inside 32 bits, as 1e9 doubled is 2e9, below
        // 2147483647. Beyond them the cast in the test itself would be undefined.
        if (v > -1e9 && v < 1e9) {
            const auto doubled = static_cast<std::int32_t>(v + v);
            EXPECT_EQ(PercentToByte(v), static_cast<std::uint8_t>(doubled)) << "value " << v;
        }
        // The limit is lower here because the factor is ten: 2e8 seconds are 2e9 tenths.
        if (v > -2e8 && v < 2e8) {
            const auto tenths = static_cast<std::int32_t>(v * 10.0);
            EXPECT_EQ(TimeSecHighByte(v), static_cast<std::uint8_t>(tenths >> 8)) << "value " << v;
            EXPECT_EQ(TimeSecLowByte(v), static_cast<std::uint8_t>(tenths)) << "value " << v;
        }
    }
}

TEST(SnvtEncoders, GiveZeroForInfinitiesAndNaN)
{
    for (double v : {kInfinity, -kInfinity, kNaN, -kNaN}) {
        EXPECT_EQ(HighByteOf(v), 0x00) << "value " << v;
        EXPECT_EQ(LowByteOf(v), 0x00) << "value " << v;
        EXPECT_EQ(TimeSecHighByte(v), 0x00) << "value " << v;
        EXPECT_EQ(TimeSecLowByte(v), 0x00) << "value " << v;
        EXPECT_EQ(PercentToByte(v), 0x00) << "value " << v;
    }
}

// These inputs are finite, but doubling or multiplying by ten exceeds the range of a double, so
// the check for infinity has to come after the scaling.
TEST(SnvtEncoders, GiveZeroWhenScalingOverflowsToInfinity)
{
    EXPECT_EQ(PercentToByte(kLargest), 0x00);
    EXPECT_EQ(PercentToByte(-kLargest), 0x00);
    EXPECT_EQ(TimeSecHighByte(kLargest), 0x00);
    EXPECT_EQ(TimeSecLowByte(-kLargest), 0x00);
}

// A cast to a 32-bit integer would be undefined for these values, yet the result must still be the
// true value modulo 65536: 1e10 is 0x2540BE400 and leaves 0xE400. Doubles as large as 1e300 are
// multiples of 65536, so their low bits really are zero.
TEST(SnvtHighAndLowByteOf, KeepTheTrueLowBitsBeyondThirtyTwoBits)
{
    ExpectHighAndLowBytes({
        {2147483648.0, 0x00, 0x00}, // 2^31
        {2147483648.0 + 0x1234, 0x12, 0x34},
        {-2147483649.0, 0xFF, 0xFF},    // -2^31 - 1
        {4294967296.0 + 5, 0x00, 0x05}, // 2^32 + 5
        {4294967296.0 + 300.7, 0x01, 0x2C},
        {-4294967296.0 - 0.9, 0x00, 0x00},
        {1e10, 0xE4, 0x00}, // 0x2540BE400
        {-1e10, 0x1C, 0x00},
        {4503599627370496.0 + 0xABCD, 0xAB, 0xCD}, // 2^52 + 0xABCD
        {-1099511627776.0 - 0x0102, 0xFE, 0xFE},   // -(2^40) - 0x0102
        {1e300, 0x00, 0x00},
        {-1e300, 0x00, 0x00},
        {kLargest, 0x00, 0x00},
    });
}

// It is the scaled value that counts: 1e9 seconds fit in 32 bits, but their 1e10 tenths do not.
TEST(SnvtTimeSecBytes, KeepTheTrueLowBitsBeyondThirtyTwoBits)
{
    ExpectTimeSecBytes({
        {1e9, 0xE4, 0x00},
        {-1e9, 0x1C, 0x00},
        {429496729.5, 0xFF, 0xFF}, // 2^32 - 1 tenths
        {429496760.0, 0x01, 0x30}, // 2^32 + 304 tenths
        {1e300, 0x00, 0x00},
    });
}

TEST(SnvtPercentToByte, KeepsTheTrueLowBitsBeyondThirtyTwoBits)
{
    ExpectPercentBytes({
        {1e10, 0x00},
        {2147483648.0 + 50.25, 0x64}, // doubled: 2^32 + 100.5
        {-2147483648.0 - 0.5, 0xFF},  // doubled: -2^32 - 1
        {1e300, 0x00},
    });
}

// Flag 0 is the mask 0x80 and flag 7 is 0x01, the reverse of the usual bit numbering.
TEST(SnvtFlagBits, CountFromTheMostSignificantBit)
{
    EXPECT_EQ(SetFlagBit(0x00, 0), 0x80);
    EXPECT_EQ(SetFlagBit(0x00, 1), 0x40);
    EXPECT_EQ(SetFlagBit(0x00, 7), 0x01);
    EXPECT_EQ(ClearFlagBit(0xFF, 2), 0xDF);
    EXPECT_EQ(TestFlagBit(0x80, 0), 1);
    EXPECT_EQ(TestFlagBit(0x7F, 0), 0);
    EXPECT_EQ(TestFlagBit(0x01, 7), 1);

    const std::uint8_t clearMasks[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(ClearFlagBit(0xFF, n), clearMasks[n]) << "bit " << n;
    }
}

// A number outside 0 to 7 is ignored instead of wrapping to another flag, so 8 must not act as 0,
// and testing such a flag gives 0.
TEST(SnvtFlagBits, OutOfRangeBitNumbersLeaveTheByteUnchanged)
{
    EXPECT_EQ(SetFlagBit(0x12, 8), 0x12);
    for (int n : {-1000, -8, -1, 8, 9, 31, 32, 1000}) {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            EXPECT_EQ(SetFlagBit(byte, n), byte) << "byte " << b << " bit " << n;
            EXPECT_EQ(ClearFlagBit(byte, n), byte) << "byte " << b << " bit " << n;
            EXPECT_EQ(TestFlagBit(byte, n), 0) << "byte " << b << " bit " << n;
        }
    }
}

TEST(SnvtFlagBits, SetClearAndTestAgreeOnEveryByteAndBit)
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        for (int n = 0; n < 8; ++n) {
            const int bitValue = 1 << (7 - n);
            EXPECT_EQ(TestFlagBit(byte, n), (b & bitValue) != 0 ? 1 : 0) << "byte " << b << " bit " << n;
            // The right side is computed as int and stays within 0 to 255, so comparing it with
            // the returned byte is exact.
            EXPECT_EQ(SetFlagBit(byte, n), b | bitValue) << "byte " << b << " bit " << n;
            EXPECT_EQ(ClearFlagBit(byte, n), b & ~bitValue) << "byte " << b << " bit " << n;
        }
    }
}

TEST(SnvtReverseFlagBits, MirrorsTheBitOrder)
{
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> cases = {
        {0x00, 0x00}, {0x01, 0x80}, {0x05, 0xA0}, {0x0F, 0xF0}, {0xA0, 0x05}, {0x80, 0x01}, {0xFF, 0xFF}, {0x12, 0x48},
    };
    for (const auto& [byte, mirrored] : cases) {
        EXPECT_EQ(ReverseFlagBits(byte), mirrored) << "byte " << int{byte};
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(ReverseFlagBits(byte), MirroredBits(byte)) << "byte " << b;
        // Reversing twice must restore the byte, or a page that reads and writes back would alter
        // flags it did not touch.
        EXPECT_EQ(ReverseFlagBits(ReverseFlagBits(byte)), byte) << "byte " << b;
    }
}

// A page reverses a flag byte read from the node, works on it, and reverses it
// again before writing: bit numbers then count from the least significant bit
// of the stored byte, and the other bits are carried over.
TEST(SnvtReverseFlagBits, PagePatternCountsFromTheLeastSignificantBit)
{
    EXPECT_EQ(TestFlagBit(ReverseFlagBits(0x04), 2), 1);
    EXPECT_EQ(TestFlagBit(ReverseFlagBits(0x01), 0), 1);
    // 0xA0 reversed is 0x05, setting flag 0 makes it 0x85, and reversing again gives 0xA1, so only
    // the lowest stored bit has changed.
    EXPECT_EQ(ReverseFlagBits(SetFlagBit(ReverseFlagBits(0xA0), 0)), 0xA1);
    EXPECT_EQ(ReverseFlagBits(SetFlagBit(ReverseFlagBits(0x00), 2)), 0x04);
    EXPECT_EQ(ReverseFlagBits(ClearFlagBit(ReverseFlagBits(0xFF), 2)), 0xFB);
}

} // namespace
