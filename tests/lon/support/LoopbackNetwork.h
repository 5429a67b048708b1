#pragma once
// Addresses for the tests that use real UDP on loopback. Every process on the machine shares
// port 2541 of each address and the broadcast group, so each test runs on a subnet S of domain
// 7F 00 00 (addresses 127.0.S.x) leased to its process (loopback::OwnSubnet(), SubnetLease.h),
// and its extra jobs send from 127.J.S.1, which no subnet derives.
//
// Within a subnet: the host is node 1 (127.0.S.1), simulated nodes start unconfigured at
// 127.0.S.100 and up, and are commissioned to nodes 10 and up (127.0.S.10 ...).
// Broadcasts reach every process, so a test that discovers must look for its own nodes among
// the answers (its Neuron IDs derive from its subnet), not expect only them.
#include "host/lon/LonTypes.h"
#include "tests/support/SubnetLease.h"

#include <cstdint>

namespace loopback {

inline lon::Ipv4 Host(std::uint8_t subnet) { return lon::Ipv4{{127, 0, subnet, 1}}; }

inline lon::Ipv4 Factory(std::uint8_t subnet, int index = 0)
{
    return lon::Ipv4{{127, 0, subnet, static_cast<std::uint8_t>(100 + index)}};
}

inline lon::LonAddress HostAddress(std::uint8_t subnet) { return lon::LonAddress{lon::Domain::Loopback(), subnet, 1}; }

} // namespace loopback
