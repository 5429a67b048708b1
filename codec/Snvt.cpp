#include "codec/Snvt.h"

#include <cmath>

namespace {

// trunc(v) reduced to 0 .. modulus - 1 as in two's complement; modulus is a
// power of two. fmod is exact, so this never goes through an integer type
// that could overflow.
std::uint32_t WrappedTruncation(double v, double modulus) noexcept
{
    if (!std::isfinite(v)) {
        return 0;
    }
    double remainder = std::fmod(std::trunc(v), modulus);
    if (remainder < 0.0) {
        remainder += modulus;
    }
    return static_cast<std::uint32_t>(remainder);
}

std::uint8_t HighByteOfTruncation(double v) noexcept
{
    return static_cast<std::uint8_t>(WrappedTruncation(v, 65536.0) >> 8);
}

std::uint8_t LowByteOfTruncation(double v) noexcept { return static_cast<std::uint8_t>(WrappedTruncation(v, 256.0)); }

// 0 for n outside 0 to 7, which leaves a byte unchanged under OR and AND NOT.
std::uint8_t FlagMask(int n) noexcept
{
    if (n < 0 || n > 7) {
        return 0;
    }
    return static_cast<std::uint8_t>(0x80u >> n);
}

} // namespace

int Uint16FromBytes(std::uint8_t high, std::uint8_t low) noexcept { return high * 256 + low; }

double TimeSecFromBytes(std::uint8_t high, std::uint8_t low) noexcept
{
    return static_cast<double>(Uint16FromBytes(high, low) / 10);
}

int SignedByteValue(std::uint8_t b) noexcept { return static_cast<std::int8_t>(b); }

double PercentFromByte(std::uint8_t b) noexcept { return b / 2.0; }

std::uint8_t PercentToByte(double v) noexcept { return LowByteOfTruncation(v + v); }

std::uint8_t HighByteOf(double v) noexcept { return HighByteOfTruncation(v); }

std::uint8_t LowByteOf(double v) noexcept { return LowByteOfTruncation(v); }

std::uint8_t TimeSecHighByte(double v) noexcept { return HighByteOfTruncation(v * 10.0); }

std::uint8_t TimeSecLowByte(double v) noexcept { return LowByteOfTruncation(v * 10.0); }

std::uint8_t SetFlagBit(std::uint8_t b, int n) noexcept { return static_cast<std::uint8_t>(b | FlagMask(n)); }

std::uint8_t ClearFlagBit(std::uint8_t b, int n) noexcept { return static_cast<std::uint8_t>(b & ~FlagMask(n)); }

int TestFlagBit(std::uint8_t b, int n) noexcept { return (b & FlagMask(n)) != 0 ? 1 : 0; }

std::uint8_t ReverseFlagBits(std::uint8_t b) noexcept
{
    std::uint8_t reversed = 0;
    for (int i = 0; i < 8; ++i) {
        if (TestFlagBit(b, i)) {
            reversed = SetFlagBit(reversed, 7 - i);
        } else {
            reversed = ClearFlagBit(reversed, 7 - i);
        }
    }
    return reversed;
}
