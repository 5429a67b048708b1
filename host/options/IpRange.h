#pragma once
// A range of IPv4 addresses as a user gives it: one address (10.1.2.3), a prefix
// (10.1.2.0/24) or the first and last address (10.1.2.10-10.1.2.99).
#include "host/lon/LonTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

class IpRange {
public:
    // Nothing when text is none of the three forms, or its last address comes before its first.
    static std::optional<IpRange> Parse(std::string_view text);

    bool Contains(const lon::Ipv4& ip) const;

private:
    IpRange(std::uint32_t first, std::uint32_t last) : m_first(first), m_last(last) {}

    std::uint32_t m_first;
    std::uint32_t m_last;
};
