#include "host/lon/TransactionIds.h"

namespace lon {

namespace {
constexpr std::uint8_t kLastId = 15;
}

TransactionIds::TransactionIds(std::uint32_t seed) : m_first(static_cast<std::uint8_t>(1 + seed % kLastId)) {}

std::uint8_t TransactionIds::Next(Ipv4 peer)
{
    if (m_file) {
        if (std::optional<std::uint8_t> shared = m_file->Next(peer, m_first))
            return *shared;
    }
    auto [entry, inserted] = m_last.try_emplace(peer, m_first);
    if (!inserted)
        entry->second = entry->second == kLastId ? 1 : static_cast<std::uint8_t>(entry->second + 1);
    return entry->second;
}

} // namespace lon
