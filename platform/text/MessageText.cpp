#include "platform/text/MessageText.h"

std::string ShownToken(std::string_view text, std::size_t maxBytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string_view shown = text.substr(0, maxBytes);
    std::string out;
    out.reserve(shown.size() + 3);
    for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    if (text.size() > maxBytes)
        out += "...";
    return out;
}
