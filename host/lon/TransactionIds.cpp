#include "host/lon/TransactionIds.h"

namespace lon {

namespace {
constexpr std::uint8_t kLastId = 15;
}

TransactionIds::TransactionIds(std::uint32_t seed) : m_first(static_cast<std::uint8_t>(1 + seed % kLastId)) {}

std::uint8_t TransactionIds::Next(const Destination& destination)
{
    auto [entry, inserted] = m_last.try_emplace(destination, m_first);
    if (!inserted)
        entry->second = entry->second == kLastId ? 1 : static_cast<std::uint8_t>(entry->second + 1);
    return entry->second;
}

} // namespace lon
