#pragma once
// Where a client keeps the answers to Query NV config beyond its own life (the host's network
// store), so that the next client, in another job or another command, need not ask the node
// again. A node is named by its subnet/node on the client's domain; the keeper keeps the
// answers of the device it knows there, so that another device given that address is asked
// afresh.
#include "host/lon/LonMessages.h"

#include <cstdint>
#include <optional>

namespace lon {

class NvConfigMemory {
public:
    virtual ~NvConfigMemory() = default;

    // Empty when nothing is kept, or it cannot be read.
    virtual std::optional<NvConfig> RecallNvConfig(std::uint8_t subnet, std::uint8_t node, int index) = 0;
    // A keeper that cannot write (a store opened read-only) keeps nothing, in silence: the node
    // is asked again next time.
    virtual void KeepNvConfig(std::uint8_t subnet, std::uint8_t node, int index, const NvConfig& config) = 0;
    virtual void ForgetNvConfig(std::uint8_t subnet, std::uint8_t node, int index) = 0;
};

} // namespace lon
