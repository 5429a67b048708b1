#pragma once
// One LS/UDP packet (the UDP payload of LonTalk over IP): the header, the optional backlog and
// arbitrary source address, the destination bytes of the address format, the transport or
// session header and the application PDU. Decode never trusts a length: anything malformed,
// truncated or of another protocol version (only legacy packets, with 4-bit transaction ids, are
// read and written) gives no frame.
#include "host/lon/LonTypes.h"

#include <cstdint>
#include <optional>

namespace lon {

enum class AddressFormat : std::uint8_t {
    SubnetNode = 1, // the destination is the IP destination
    DomainBroadcast = 2,
    SubnetBroadcast = 3,    // + subnet
    Group = 4,              // + group
    NeuronId = 6,           // + subnet (0 = any) + Neuron ID
    ExplicitSubnetNode = 7, // + subnet, node
};

enum class PduFormat : std::uint8_t { Tpdu = 0, Spdu = 1, AuthPdu = 2, Apdu = 3 };

enum class TpduType : std::uint8_t {
    Acknowledged = 0,
    UnacknowledgedRepeated = 1,
    Acknowledgement = 2,
    Reminder = 4,
    ReminderMessage = 5,
};

enum class SpduType : std::uint8_t { Request = 0, Response = 2, Reminder = 4, ReminderMessage = 5 };

enum class AuthType : std::uint8_t { Challenge = 0, Reply = 2 };

// How the message a challenge is about was addressed, as an authentication PDU names it.
enum class AuthAddressing : std::uint8_t { Broadcast = 0, Group = 1, SubnetNode = 2, NeuronId = 3 };
AuthAddressing AuthAddressingOf(AddressFormat format);

inline constexpr std::size_t kChallengeLength = 8;

// The sender's LonTalk address when the packet carries it (the sender's IP is not its derived
// address). An unconfigured node sends subnet 0, node 0 and no domain.
struct SourceAddress {
    std::uint8_t subnet = 0;
    std::uint8_t node = 0;
    std::optional<Domain> domain;
    bool operator==(const SourceAddress&) const = default;
};

struct LsUdpFrame {
    bool priority = false;
    std::optional<std::uint8_t> backlog; // present when the MCR flag is set
    std::optional<SourceAddress> source; // present when the arbitrary-source flag is set

    AddressFormat addressFormat = AddressFormat::SubnetNode;
    std::uint8_t subnet = 0; // SubnetBroadcast, NeuronId, ExplicitSubnetNode
    std::uint8_t node = 0;   // ExplicitSubnetNode
    std::uint8_t group = 0;  // Group
    NeuronId neuronId;       // NeuronId

    PduFormat pduFormat = PduFormat::Apdu;
    bool authenticated = false;
    std::uint8_t pduType = 0;                                   // a TpduType, SpduType or AuthType
    std::uint16_t transactionId = 0;                            // TPDU, SPDU and AuthPDU
    AuthAddressing authAddressing = AuthAddressing::SubnetNode; // AuthPDU
    // The application PDU; for an AuthPDU the 8 challenge or reply bytes (then the group for
    // the group addressing).
    Bytes apdu;

    bool IsTpdu(TpduType type) const
    {
        return pduFormat == PduFormat::Tpdu && pduType == static_cast<std::uint8_t>(type);
    }
    bool IsSpdu(SpduType type) const
    {
        return pduFormat == PduFormat::Spdu && pduType == static_cast<std::uint8_t>(type);
    }
    bool IsAuth(AuthType type) const
    {
        return pduFormat == PduFormat::AuthPdu && pduType == static_cast<std::uint8_t>(type);
    }

    // Fields out of range (a transaction id above 15, a backlog above 63, a node above 127)
    // are masked to their bits.
    Bytes Encode() const;
    static std::optional<LsUdpFrame> Decode(ByteView datagram);

    bool operator==(const LsUdpFrame&) const = default;
};

} // namespace lon
