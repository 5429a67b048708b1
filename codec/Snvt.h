#pragma once
// Conversions between the raw bytes of the node's network variables and the
// numbers shown in the pages, plus the flag-bit operations on option bytes.
//
// Two-byte values are big-endian: byte 0 is the high byte, byte 1 the low byte.
// Flag bit n (0 to 7) is counted from the most significant bit: mask 0x80 >> n.
//
// Encoding a double truncates toward zero and keeps the low bits of the result
// in two's complement (16 bits for the two-byte encoders, 8 for PercentToByte);
// nothing is clamped. This holds for every finite double, however large: the
// low bits are computed exactly, so 4294967301.0 (2^32 + 5) gives low byte 5 and
// -2147483649.0 gives 0xFF and 0xFF. Infinities and NaN give 0, and so does a
// finite value whose doubling (PercentToByte) or tenfold (TimeSec encoders)
// overflows to infinity.
#include <cstdint>

// high * 256 + low, 0 to 65535.
int Uint16FromBytes(std::uint8_t high, std::uint8_t low) noexcept;

// Whole seconds from a count of tenths of a second; the tenths are dropped.
double TimeSecFromBytes(std::uint8_t high, std::uint8_t low) noexcept;

// The byte as a two's-complement signed byte, -128 to 127.
int SignedByteValue(std::uint8_t b) noexcept;

// Half-percent steps to percent, 0.0 to 127.5.
double PercentFromByte(std::uint8_t b) noexcept;

// Percent to half-percent steps: low 8 bits of trunc(v + v).
std::uint8_t PercentToByte(double v) noexcept;

// Bits 8 to 15 and bits 0 to 7 of trunc(v).
std::uint8_t HighByteOf(double v) noexcept;
std::uint8_t LowByteOf(double v) noexcept;

// Seconds to tenths: bits 8 to 15 and bits 0 to 7 of trunc(v * 10.0).
std::uint8_t TimeSecHighByte(double v) noexcept;
std::uint8_t TimeSecLowByte(double v) noexcept;

// b with flag bit n set or cleared; b unchanged when n is outside 0 to 7.
std::uint8_t SetFlagBit(std::uint8_t b, int n) noexcept;
std::uint8_t ClearFlagBit(std::uint8_t b, int n) noexcept;

// 1 when flag bit n of b is set, else 0; 0 when n is outside 0 to 7.
int TestFlagBit(std::uint8_t b, int n) noexcept;

// b with its bit order mirrored: bit 7 becomes bit 0 and so on.
std::uint8_t ReverseFlagBits(std::uint8_t b) noexcept;
