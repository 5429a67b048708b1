/*
 * Turns each frame that reaches a simulated node into a state change, a reply datagram, or both. A
 * frame is first checked for its addressing, then looked up among recently handled transactions,
 * and only a new one is acted on. Its result, even silence, is remembered so that a repeat cannot
 * act twice. Authenticated acknowledged messages take a detour: the message is parked, a challenge
 * goes out, and the matching reply releases or drops it. The configuration set by network
 * management requests decides which frames are accepted next and which source address the replies
 * carry.
 */
#include "host/simulator/SimulatedLonNode.h"

#include "host/simulator/NodeVariables.h"

#include <algorithm>

namespace lon {
namespace {

// ApplyMessage refuses network updates to these indexes, and QueryNvConfig reports them as
// outputs. An NV the room produces must be listed here, or a message from the network could
// overwrite it.
constexpr LONG kOutputs[] = {
    NodeNv::Pir1Countdown,
    NodeNv::Pir2Countdown,
    NodeNv::Pir1State,
    NodeNv::Pir2State,
    6,
    7, // switch outputs 2 and 4
    NodeNv::Zone1Occupancy,
    NodeNv::Zone2Occupancy,
    NodeNv::Zone1Countdown,
    NodeNv::Zone2Countdown,
    16,
    17, // switch outputs 1 and 3
    NodeNv::Zone2Light3Level,
    NodeNv::Zone1MeasuredLux,
    NodeNv::Zone1Light3Level,
    NodeNv::Zone2MeasuredLux,
    NodeNv::Zone1Light1Level,
    NodeNv::Zone2Light1Level,
    NodeNv::Zone1Light2Level,
    NodeNv::Zone2Light2Level,
    NodeNv::Zone2Light3RunHours,
    NodeNv::Zone1Light3RunHours,
    NodeNv::Zone2Light1RunHours,
    NodeNv::Zone1Light1RunHours,
    NodeNv::Zone2VavState,
    NodeNv::Zone1VavState,
    NodeNv::LuxSensor1,
    NodeNv::LuxSensor2,
};

constexpr std::uint8_t kConfigUnbound = 0x0F; // no turnaround, acknowledged service, no address entry
constexpr std::uint8_t kResetCausePowerUp = 0x01;
constexpr std::uint8_t kFirmwareVersion = 0x01;
// Upper limit on messages parked while their challenge replies are awaited.
constexpr std::size_t kMaxChallenged = 256;

bool IsNetworkManagement(std::uint8_t code) { return code >= 0x50 && code <= 0x7F; }

} // namespace

// The node starts unconfigured, with no address or key, so its current address is the factory one
// until SetCurrentIp says otherwise.
SimulatedLonNode::SimulatedLonNode(const NeuronId& id, Ipv4 factoryIp)
    : m_identity{id, *ProgramId::FromBytes(SimulatedNode::kProgramId)}, m_factoryIp(factoryIp), m_currentIp(factoryIp)
{
}

NeuronId SimulatedLonNode::NeuronIdFor(Ipv4 firstIp, int index)
{
    // The second byte counts the hundreds of 256, so that thousands of nodes keep IDs of their own.
    return NeuronId{{0x05, static_cast<std::uint8_t>(0x33 + index / 256), firstIp.octets[1], firstIp.octets[2],
                     firstIp.octets[3], static_cast<std::uint8_t>(index % 256)}};
}

bool SimulatedLonNode::IsOutput(int index)
{
    return std::find(std::begin(kOutputs), std::end(kOutputs), index) != std::end(kOutputs);
}

std::string SimulatedLonNode::Description() const
{
    return "Neuron ID " + PlainHex(m_identity.neuronId.bytes) + ", program ID " + m_identity.programId.Text() +
        ", at " + m_currentIp.Text() + ", " +
        (m_config.configured && m_config.address ? "configured as " + m_config.address->Text()
                                                 : std::string("unconfigured"));
}

// Reports only where the node ought to be. After a new address is configured, this can differ from
// m_currentIp until the owner moves the socket and calls SetCurrentIp.
Ipv4 SimulatedLonNode::WantedIp() const
{
    if (m_config.configured && m_config.address) {
        if (auto derived = m_config.address->DerivedIp())
            return *derived;
    }
    return m_factoryIp;
}

std::optional<Bytes> SimulatedLonNode::Handle(const LsUdpFrame& frame, Ipv4 from, bool arrivedViaGroup,
                                              Milliseconds now)
{
    if (!Accepts(frame, arrivedViaGroup))
        return std::nullopt;
    if (frame.IsAuth(AuthType::Reply))
        return CheckReply(frame, from, now);
    // Repeated unacknowledged messages count as transactions although they get no reply, so that
    // the extra copies are found in the cache and the update is applied once.
    const bool transaction = frame.IsSpdu(SpduType::Request) || frame.IsTpdu(TpduType::Acknowledged) ||
        frame.IsTpdu(TpduType::UnacknowledgedRepeated);
    if (!transaction) {
        if (frame.pduFormat == PduFormat::Apdu)
            ApplyMessage(frame.apdu);
        return std::nullopt;
    }
    // This lookup must come before the challenge: CheckReply stores the acknowledgement under the
    // original message, so a late repeat gets that acknowledgement instead of a new challenge.
    if (auto repeat = m_cache.Repeat(from, frame, now)) {
        ++m_counters.repeatsAnswered;
        // An empty entry means the transaction was handled in silence, so its repeat stays silent
        // too.
        if (repeat->empty())
            return std::nullopt;
        return repeat;
    }
    // Nothing is remembered in the cache here, because the message has not been acted on yet.
    // CheckReply does that once the exchange ends.
    if (frame.authenticated && frame.IsTpdu(TpduType::Acknowledged))
        return ChallengeMessage(frame, from);
    std::optional<Bytes> answer = Answer(frame);
    m_cache.Remember(from, frame, answer.value_or(Bytes{}), now);
    return answer;
}

// A repeat of the message while its reply is awaited is challenged again with the same bytes.
std::optional<Bytes> SimulatedLonNode::ChallengeMessage(const LsUdpFrame& message, Ipv4 from)
{
    if (m_challenged.size() >= kMaxChallenged)
        m_challenged.clear(); // replies that never came, from senders that went away
    auto [entry, added] = m_challenged.try_emplace(ChallengeKey{from, message.transactionId});
    // The same sender may reuse a transaction ID for another message. A different APDU therefore
    // replaces the parked one and draws fresh random bytes, while an identical one keeps its
    // challenge, so a reply already under way still matches.
    if (added || entry->second.message.apdu != message.apdu) {
        entry->second.message = message;
        for (std::uint8_t& byte : entry->second.challenge)
            byte = static_cast<std::uint8_t>(m_random());
    }
    LsUdpFrame challenge;
    challenge.addressFormat = AddressFormat::SubnetNode;
    challenge.pduFormat = PduFormat::AuthPdu;
    challenge.pduType = static_cast<std::uint8_t>(AuthType::Challenge);
    challenge.transactionId = message.transactionId;
    // Describes how the original message was addressed, not the challenge itself, which goes out
    // as SubnetNode.
    challenge.authAddressing = AuthAddressingOf(message.addressFormat);
    challenge.source = SourceForReplies();
    challenge.apdu.assign(entry->second.challenge.begin(), entry->second.challenge.end());
    return challenge.Encode();
}

// The message is acted on only when the reply proves the key, and acknowledged either way.
std::optional<Bytes> SimulatedLonNode::CheckReply(const LsUdpFrame& reply, Ipv4 from, Milliseconds now)
{
    auto waiting = m_challenged.find(ChallengeKey{from, reply.transactionId});
    if (waiting == m_challenged.end())
        return std::nullopt;
    // Taken out before the erase, which destroys the entry. Each challenge serves for one reply,
    // right or wrong; a second reply finds nothing and gets no answer.
    const Challenged challenged = std::move(waiting->second);
    m_challenged.erase(waiting);
    const AuthKey key = m_config.key.value_or(AuthKey{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    const lon::Challenge expected = ChallengeReply(challenged.challenge, challenged.message.apdu, key);
    const bool proven = std::equal(expected.begin(), expected.end(), reply.apdu.begin(), reply.apdu.begin() + 8);
    if (proven)
        ApplyMessage(challenged.message.apdu, true);
    else
        ++m_counters.challengesFailed;
    Bytes ack = Reply(challenged.message, PduFormat::Tpdu, static_cast<std::uint8_t>(TpduType::Acknowledgement), {});
    m_cache.Remember(from, challenged.message, ack, now);
    return ack;
}

// An unconfigured node hears only domain broadcasts and frames to its Neuron ID with subnet 0,
// which is how it can be found and commissioned. Subnet 0 there stands for any subnet; another
// value must match the node's own. Group frames are refused outright. SubnetNode frames are not
// compared with the node's address, so one that came through the group address is dropped, as it
// does not single out this node.
bool SimulatedLonNode::Accepts(const LsUdpFrame& frame, bool arrivedViaGroup) const
{
    const std::optional<LonAddress>& address = m_config.address;
    const bool configured = m_config.configured && address.has_value();
    switch (frame.addressFormat) {
    case AddressFormat::DomainBroadcast: return true;
    case AddressFormat::SubnetBroadcast: return configured && frame.subnet == address->subnet;
    case AddressFormat::Group: return false;
    case AddressFormat::NeuronId:
        return frame.neuronId == m_identity.neuronId &&
            (frame.subnet == 0 || (configured && frame.subnet == address->subnet));
    case AddressFormat::SubnetNode: return configured && !arrivedViaGroup;
    case AddressFormat::ExplicitSubnetNode:
        return configured && frame.subnet == address->subnet && frame.node == address->node;
    }
    return false;
}

// The request is carried out before Reply builds the frame, so the response already carries the
// source that follows from the new configuration.
std::optional<Bytes> SimulatedLonNode::Answer(const LsUdpFrame& frame)
{
    if (frame.IsSpdu(SpduType::Request)) {
        std::optional<Bytes> apdu = RequestAnswer(frame.apdu);
        if (!apdu)
            return std::nullopt;
        return Reply(frame, PduFormat::Spdu, static_cast<std::uint8_t>(SpduType::Response), std::move(*apdu));
    }
    ApplyMessage(frame.apdu);
    if (frame.IsTpdu(TpduType::Acknowledged))
        return Reply(frame, PduFormat::Tpdu, static_cast<std::uint8_t>(TpduType::Acknowledgement), {});
    return std::nullopt;
}

std::optional<Bytes> SimulatedLonNode::RequestAnswer(const Bytes& apdu)
{
    const std::uint8_t code = apdu[0];
    switch (code) {
    case Code::QueryId:
        // Nothing selects a simulated node, so only "unconfigured" finds it, and only then.
        if (apdu.size() < 2 || apdu[1] != kQueryUnconfigured || m_config.configured)
            return std::nullopt;
        return QueryIdResponse(m_identity);
    case Code::UpdateDomain: return UpdateDomainAnswer(apdu);
    case Code::SetNodeMode: return SetNodeModeAnswer(apdu);
    case Code::QueryStatus: return QueryStatusResponse(Status());
    case Code::NvFetch: {
        auto index = ParseIndexRequest(apdu);
        if (!index || !SimulatedNode::HasNv(*index))
            return FailureResponse(code);
        return NvFetchResponse(*index, m_room.Value(*index));
    }
    case Code::QueryNvConfig: {
        auto index = ParseIndexRequest(apdu);
        if (!index || !SimulatedNode::HasNv(*index))
            return FailureResponse(code);
        const std::uint8_t lastByte =
            kConfigUnbound | (m_authenticatedNvs.count(*index) ? NvConfig::kAuthenticatedBit : 0);
        return QueryNvConfigResponse(NvConfig{false, IsOutput(*index), UnboundSelector(*index), lastByte});
    }
    case Code::Wink: ++m_counters.winks; return SuccessResponse(code);
    default:
        if (IsNetworkManagement(code))
            return FailureResponse(code);
        return std::nullopt;
    }
}

// All checks come before the first assignment, so a refused request leaves the old address and key
// in place. The configured flag is untouched: a new node still needs set node mode, while one
// already configured uses the new address at once.
Bytes SimulatedLonNode::UpdateDomainAnswer(const Bytes& apdu)
{
    auto update = ParseUpdateDomainRequest(apdu);
    if (!update || update->domainIndex != 0 || update->clone || !update->address.Valid())
        return FailureResponse(Code::UpdateDomain);
    m_config.address = update->address;
    m_config.key = AuthKey{update->key};
    return SuccessResponse(Code::UpdateDomain);
}

// "Configured" is refused until an address exists. "Unconfigured" keeps address and key, so the
// node can be configured again without another domain update. Modes other than ChangeState are
// answered with success and change nothing.
Bytes SimulatedLonNode::SetNodeModeAnswer(const Bytes& apdu)
{
    auto request = ParseSetNodeModeRequest(apdu);
    if (!request)
        return FailureResponse(Code::SetNodeMode);
    if (request->mode == NodeMode::ChangeState) {
        if (*request->state == kStateConfigured) {
            if (!m_config.address)
                return FailureResponse(Code::SetNodeMode);
            m_config.configured = true;
        } else if (*request->state == kStateUnconfigured) {
            m_config.configured = false;
        } else {
            return FailureResponse(Code::SetNodeMode);
        }
    }
    return SuccessResponse(Code::SetNodeMode);
}

NodeStatus SimulatedLonNode::Status() const
{
    NodeStatus status;
    status.resetCause = kResetCausePowerUp;
    status.state = m_config.configured ? kStateConfigured : kStateUnconfigured;
    status.version = kFirmwareVersion;
    return status;
}

// An NV update, a wink or a network management message sent without a response.
void SimulatedLonNode::ApplyMessage(const Bytes& apdu, bool authenticated)
{
    if (apdu.empty())
        return;
    if (apdu[0] == Code::Wink) {
        ++m_counters.winks;
        return;
    }
    auto update = ParseNvUpdate(apdu);
    if (!update)
        return;
    auto index = IndexOfUnboundSelector(update->selector);
    // The order of the tests matters: the index must exist before it is dereferenced, and HasNv
    // must hold before Value, which throws for an index out of range. The length must equal that
    // of the current value, so an NV holding 0B B8 takes two bytes and the network cannot resize
    // it.
    bool accepted = m_config.configured && !update->directionBit && index && SimulatedNode::HasNv(*index) &&
        !IsOutput(*index) && update->value.size() == m_room.Value(*index).size() &&
        (authenticated || !m_authenticatedNvs.count(*index));
    if (!accepted) {
        ++m_counters.updatesIgnored;
        return;
    }
    // Write rather than SetValue, because only Write carries out a reset code sent to the run-hour
    // reset NV.
    m_room.Write(*index, update->value.data(), static_cast<LONG>(update->value.size()));
    ++m_counters.updatesApplied;
}

// The request's transaction ID is echoed so that the sender can match the reply to it.
Bytes SimulatedLonNode::Reply(const LsUdpFrame& request, PduFormat format, std::uint8_t type, Bytes apdu) const
{
    LsUdpFrame reply;
    reply.addressFormat = AddressFormat::SubnetNode;
    reply.pduFormat = format;
    reply.pduType = type;
    reply.transactionId = request.transactionId;
    reply.source = SourceForReplies();
    reply.apdu = std::move(apdu);
    return reply.Encode();
}

// Gives no source when the node sits at its derived address, since the IP address already tells
// who it is. A configured node elsewhere names its subnet, node and domain; this includes a domain
// that derives no address, as an empty optional never equals m_currentIp. An unconfigured node
// sends a default SourceAddress.
std::optional<SourceAddress> SimulatedLonNode::SourceForReplies() const
{
    if (!m_config.configured || !m_config.address)
        return SourceAddress{};
    if (m_config.address->DerivedIp() == m_currentIp)
        return std::nullopt;
    return SourceAddress{m_config.address->subnet, m_config.address->node, m_config.address->domain};
}

// Works in either state: an unconfigured node is recognised by the identity in the message, not by
// its source.
Bytes SimulatedLonNode::ServicePinDatagram() const
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::DomainBroadcast;
    frame.pduFormat = PduFormat::Apdu;
    frame.source = SourceForReplies();
    frame.apdu = ServicePinMessage(m_identity);
    return frame.Encode();
}

} // namespace lon
