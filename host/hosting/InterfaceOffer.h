#pragma once
// Which of the node interfaces the client site hands out.
#include <optional>
#include <string_view>

enum class InterfaceOffer { Both, Read, Write, None };

// "both", "read", "write" or "none".
inline std::optional<InterfaceOffer> InterfaceOfferFromName(std::string_view name)
{
    if (name == "both")
        return InterfaceOffer::Both;
    if (name == "read")
        return InterfaceOffer::Read;
    if (name == "write")
        return InterfaceOffer::Write;
    if (name == "none")
        return InterfaceOffer::None;
    return std::nullopt;
}
