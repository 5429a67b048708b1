#include "host/base/Hex.h"

#include <algorithm>

namespace {

std::string HexWith(std::span<const BYTE> bytes, std::string_view separator)
{
    if (bytes.empty())
        return {};
    std::string text(bytes.size() * (2 + separator.size()) - separator.size(), ' ');
    char* at = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            at = std::copy(separator.begin(), separator.end(), at);
        *at++ = kHexDigits[bytes[i] >> 4];
        *at++ = kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string HexFromBytes(std::span<const BYTE> bytes) { return HexWith(bytes, ""); }

std::string SpacedHexFromBytes(std::span<const BYTE> bytes) { return HexWith(bytes, " "); }

std::optional<std::vector<BYTE>> BytesFromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigitValue(text[i]);
        int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return bytes;
}
