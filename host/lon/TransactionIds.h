#pragma once
// Transaction ids per destination, 1 to 15 and round again (0 is never used): consecutive
// transactions to the same destination always carry different ids.
#include "host/lon/LonTypes.h"

#include <compare>
#include <cstdint>
#include <map>

namespace lon {

struct Destination {
    Ipv4 ip;
    std::uint8_t addressFormat = 0;
    std::uint8_t subnet = 0;
    std::uint8_t node = 0;
    std::uint8_t group = 0;
    NeuronId neuronId;
    auto operator<=>(const Destination&) const = default;
};

class TransactionIds {
public:
    // Each destination starts at 1 + seed % 15, so that two runs of the host one after the
    // other are unlikely to start with the same id (a node would take the second run's first
    // request for a repeat of the first run's last).
    explicit TransactionIds(std::uint32_t seed = 0);

    std::uint8_t Next(const Destination& destination);

private:
    std::uint8_t m_first;
    std::map<Destination, std::uint8_t> m_last;
};

} // namespace lon
