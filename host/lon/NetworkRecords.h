#pragma once
// What the network store keeps: the host's own LonTalk address and the commissioned nodes.
#include "host/lon/AuthKey.h"
#include "host/lon/LonTypes.h"
#include "host/lon/TransactionSettings.h"

#include <optional>
#include <string>

struct HostLonAddress {
    lon::Domain domain = lon::Domain::Loopback();
    int subnet = 1; // 1 to 255
    int node = 1;   // 1 to 127
    // The IPv4 address the host sends from; empty for the address derived from the domain,
    // subnet and node. Any other address makes the host send with an arbitrary source.
    std::optional<lon::Ipv4> ip;
    // The domain's authentication key, when one was set ('lon key set' or 'lon key generate').
    // Kept apart from the address: SetHostAddress leaves it alone.
    std::optional<lon::AuthKey> key;
    // The transmit timer and retry count of the host's transactions ('lon address --timeout MS
    // --retries N'); also kept apart from the address.
    lon::TransactionSettings transactions;

    lon::LonAddress Address() const
    {
        return {domain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node)};
    }
    // ip, else the derived address; empty when the domain derives none.
    std::optional<lon::Ipv4> SendingIp() const { return ip ? ip : Address().DerivedIp(); }

    bool operator==(const HostLonAddress&) const = default;
};

// Whether the node was seen to answer at its address. An unconfirmed node may have taken its
// address without that being seen: the address stays reserved for it until a later commission
// of the same Neuron ID finishes the work, or the node is forgotten.
enum class CommissionState { Commissioned, Unconfirmed };

// A node on the host's domain.
struct CommissionedNode {
    std::string name;
    lon::NeuronId neuronId;
    lon::ProgramId programId;
    int subnet = 0;
    int node = 0;
    CommissionState state = CommissionState::Commissioned;

    bool operator==(const CommissionedNode&) const = default;
};
