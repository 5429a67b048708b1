#pragma once
// What the network store keeps: the host's own LonTalk address and the commissioned nodes.
#include "platform/com/WinTypes.h"

#include <array>
#include <string>
#include <vector>

using NeuronIdBytes = std::array<BYTE, 6>;
using ProgramIdBytes = std::array<BYTE, 8>;

struct HostLonAddress {
    std::vector<BYTE> domain{0x7F, 0x00, 0x00}; // 0, 1, 3 or 6 bytes
    int subnet = 1;                             // 1 to 255
    int node = 1;                               // 1 to 127
    // The IPv4 address the host sends from; empty for the address derived from the domain,
    // subnet and node. Any other address makes the host send with an arbitrary source.
    std::string ip;

    bool operator==(const HostLonAddress&) const = default;
};

// A node on the host's domain.
struct CommissionedNode {
    std::string name;
    NeuronIdBytes neuronId{};
    ProgramIdBytes programId{};
    int subnet = 0;
    int node = 0;

    bool operator==(const CommissionedNode&) const = default;
};
