#pragma once
// One simulated room controller as the network sees it: a Neuron ID, the room controller's
// program ID, a LonTalk address once commissioned, the NVs of the built-in simulated node, and
// the answers it gives to the frames that reach it. No sockets here: Handle takes a frame and
// gives back the datagram to send, so that the behaviour can be tested without a network.
#include "host/lon/AuthKey.h"
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/ReceiveCache.h"
#include "host/simulator/SimulatedNode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace lon {

class SimulatedLonNode {
public:
    // What commissioning gives a node, and what its state file keeps.
    struct Config {
        std::optional<LonAddress> address; // set by update domain
        bool configured = false;           // set by set node mode "configured"
        std::optional<AuthKey> key;        // the domain's key, set by update domain
        bool operator==(const Config&) const = default;
    };

    struct Counters {
        std::uint64_t updatesApplied = 0;  // NV updates stored
        std::uint64_t updatesIgnored = 0;  // wrong length, output NV, direction bit, unconfigured
        std::uint64_t repeatsAnswered = 0; // duplicates answered from the cache
        std::uint64_t winks = 0;
        std::uint64_t challengesFailed = 0; // authenticated messages whose reply was wrong
    };

    // factoryIp is where the node lives while it has no derived address.
    SimulatedLonNode(const NeuronId& id, Ipv4 factoryIp);

    // The Neuron ID a simulator gives the node at index of those started at firstIp.
    static NeuronId NeuronIdFor(Ipv4 firstIp, int index);

    const NodeIdentity& Identity() const { return m_identity; }
    // A device of another kind, for a network where more than one kind lives.
    void SetProgramId(const ProgramId& programId) { m_identity.programId = programId; }
    SimulatedNode& Room() { return m_room; }
    const SimulatedNode& Room() const { return m_room; }
    const Config& Configuration() const { return m_config; }
    void Restore(const Config& config) { m_config = config; }
    const Counters& Count() const { return m_counters; }
    // NVs that take only authenticated updates: their configuration says so, the node
    // challenges every authenticated message and acts on one only when the reply proves the
    // key; any other update of them is acknowledged and ignored.
    void SetAuthenticatedNvs(std::set<int> nvs) { m_authenticatedNvs = std::move(nvs); }

    // Where the node should be reachable now: its derived address once configured (when the
    // domain derives one), else its factory address.
    Ipv4 WantedIp() const;
    // The address its unicast socket really has; packets from elsewhere than the derived
    // address carry the arbitrary source.
    void SetCurrentIp(Ipv4 ip) { m_currentIp = ip; }
    Ipv4 CurrentIp() const { return m_currentIp; }
    // "Neuron ID 053300000A00, program ID 94 5A 52 33 5F 36 62 2E, at 127.0.0.10, unconfigured",
    // the Neuron ID spelled as zr3-host prints it.
    std::string Description() const;

    // The datagram to send back to from (port 2541), if any. arrivedViaGroup tells a
    // broadcast that came to the group address from one that came to the node's own address.
    std::optional<Bytes> Handle(const LsUdpFrame& frame, Ipv4 from, bool arrivedViaGroup, Milliseconds now);

    // The unacknowledged domain broadcast a node sends when its service pin is pressed.
    Bytes ServicePinDatagram() const;

    // Which NVs are outputs: the live values the room produces (occupancy, countdowns, lux,
    // light levels, switch outputs, run hours, VAV states). Updates to them are ignored.
    static bool IsOutput(int index);

private:
    // An authenticated message waiting for the reply to its challenge.
    struct Challenged {
        LsUdpFrame message;
        lon::Challenge challenge{};
    };
    using ChallengeKey = std::pair<Ipv4, std::uint16_t>; // sender, transaction id

    std::optional<Bytes> ChallengeMessage(const LsUdpFrame& message, Ipv4 from);
    std::optional<Bytes> CheckReply(const LsUdpFrame& reply, Ipv4 from, Milliseconds now);
    bool Accepts(const LsUdpFrame& frame, bool arrivedViaGroup) const;
    // The datagram that answers a new transaction, if any.
    std::optional<Bytes> Answer(const LsUdpFrame& frame);
    // The response APDU to a request; empty when the node stays silent.
    std::optional<Bytes> RequestAnswer(const Bytes& apdu);
    Bytes UpdateDomainAnswer(const Bytes& apdu);
    Bytes SetNodeModeAnswer(const Bytes& apdu);
    NodeStatus Status() const;
    void ApplyMessage(const Bytes& apdu, bool authenticated = false);
    Bytes Reply(const LsUdpFrame& request, PduFormat format, std::uint8_t type, Bytes apdu) const;
    std::optional<SourceAddress> SourceForReplies() const;

    NodeIdentity m_identity;
    Ipv4 m_factoryIp;
    Ipv4 m_currentIp;
    Config m_config;
    SimulatedNode m_room;
    ReceiveCache m_cache;
    Counters m_counters;
    std::set<int> m_authenticatedNvs;
    std::map<ChallengeKey, Challenged> m_challenged;
    std::mt19937_64 m_random{std::random_device{}()};
};

} // namespace lon
