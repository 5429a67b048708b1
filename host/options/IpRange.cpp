#include "host/options/IpRange.h"

#include <charconv>

std::optional<IpRange> IpRange::Parse(std::string_view text)
{
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const auto first = lon::Ipv4::Parse(text.substr(0, dash));
        const auto last = lon::Ipv4::Parse(text.substr(dash + 1));
        if (!first || !last || last->HostOrder() < first->HostOrder())
            return std::nullopt;
        return IpRange(first->HostOrder(), last->HostOrder());
    }
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const auto base = lon::Ipv4::Parse(text.substr(0, slash));
        const std::string_view bitsText = text.substr(slash + 1);
        int bits = -1;
        const auto [end, error] = std::from_chars(bitsText.data(), bitsText.data() + bitsText.size(), bits);
        if (!base || error != std::errc{} || end != bitsText.data() + bitsText.size() || bits < 0 || bits > 32)
            return std::nullopt;
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        const std::uint32_t first = base->HostOrder() & mask;
        return IpRange(first, first | ~mask);
    }
    const auto ip = lon::Ipv4::Parse(text);
    if (!ip)
        return std::nullopt;
    return IpRange(ip->HostOrder(), ip->HostOrder());
}

bool IpRange::Contains(const lon::Ipv4& ip) const { return ip.HostOrder() >= m_first && ip.HostOrder() <= m_last; }
