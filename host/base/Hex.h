#pragma once
// Hexadecimal text for byte strings, as the trace and the scripts write them.
#include "platform/com/WinTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The upper-case digits, by value.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends byte's two upper-case digits to text ("C8"); allocates nothing once text has room.
inline void AppendHexByte(std::string& text, BYTE byte)
{
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
}

// Two upper-case digits per byte, no separators: {0x00, 0xC8} gives "00C8".
std::string HexFromBytes(std::span<const BYTE> bytes);
// The same with a space between bytes: "00 C8".
std::string SpacedHexFromBytes(std::span<const BYTE> bytes);
// The value of one hex digit of either case; -1 for anything else.
int HexDigitValue(char c);

// The reverse of HexFromBytes; digits of either case. Empty when the text has an odd number
// of digits or anything that is not a hex digit.
std::optional<std::vector<BYTE>> BytesFromHex(std::string_view text);
