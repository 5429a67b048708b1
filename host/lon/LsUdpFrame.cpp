#include "host/lon/LsUdpFrame.h"

namespace lon {
namespace {

constexpr std::uint8_t kArbitrarySource = 0x01;
constexpr std::uint8_t kMcr = 0x08;
constexpr std::uint8_t kPriority = 0x04;
constexpr std::uint8_t kDomainFollows = 0x80;

// Reads a datagram front to back; every read checks what is left.
class Reader {
public:
    explicit Reader(ByteView bytes) : m_bytes(bytes) {}

    std::optional<std::uint8_t> Byte()
    {
        if (m_at >= m_bytes.size())
            return std::nullopt;
        return m_bytes[m_at++];
    }

    std::optional<ByteView> Take(std::size_t count)
    {
        if (m_bytes.size() - m_at < count)
            return std::nullopt;
        ByteView taken = m_bytes.subspan(m_at, count);
        m_at += count;
        return taken;
    }

    ByteView Rest() const { return m_bytes.subspan(m_at); }

private:
    ByteView m_bytes;
    std::size_t m_at = 0;
};

bool KnownAddressFormat(std::uint8_t format)
{
    return format == 1 || format == 2 || format == 3 || format == 4 || format == 6 || format == 7;
}

bool KnownTpduType(std::uint8_t type)
{
    return type == static_cast<std::uint8_t>(TpduType::Acknowledged) ||
        type == static_cast<std::uint8_t>(TpduType::UnacknowledgedRepeated) ||
        type == static_cast<std::uint8_t>(TpduType::Acknowledgement);
}

bool KnownSpduType(std::uint8_t type)
{
    return type == static_cast<std::uint8_t>(SpduType::Request) ||
        type == static_cast<std::uint8_t>(SpduType::Response);
}

std::optional<SourceAddress> ReadSource(Reader& reader)
{
    auto subnet = reader.Byte();
    auto node = reader.Byte();
    if (!subnet || !node)
        return std::nullopt;
    SourceAddress source{*subnet, static_cast<std::uint8_t>(*node & 0x7F), std::nullopt};
    if ((*node & kDomainFollows) == 0)
        return source;
    auto code = reader.Byte();
    if (!code || (*code & 0xFC) != 0)
        return std::nullopt;
    auto length = Domain::LengthFromCode(*code);
    auto id = reader.Take(*length);
    if (!id)
        return std::nullopt;
    source.domain = Domain::FromBytes(*id);
    return source;
}

bool ReadDestination(Reader& reader, LsUdpFrame& frame)
{
    switch (frame.addressFormat) {
    case AddressFormat::SubnetNode:
    case AddressFormat::DomainBroadcast: return true;
    case AddressFormat::SubnetBroadcast: {
        auto subnet = reader.Byte();
        frame.subnet = subnet.value_or(0);
        return subnet.has_value();
    }
    case AddressFormat::Group: {
        auto group = reader.Byte();
        frame.group = group.value_or(0);
        return group.has_value();
    }
    case AddressFormat::NeuronId: {
        auto subnet = reader.Byte();
        auto id = reader.Take(6);
        if (!subnet || !id)
            return false;
        frame.subnet = *subnet;
        frame.neuronId = *NeuronId::FromBytes(*id);
        return true;
    }
    case AddressFormat::ExplicitSubnetNode: {
        auto subnet = reader.Byte();
        auto node = reader.Byte();
        if (!subnet || !node)
            return false;
        frame.subnet = *subnet;
        frame.node = *node & 0x7F;
        return true;
    }
    }
    return false;
}

// An authentication PDU: fmt(2) type(2) id(4), then the 8 challenge or reply bytes and, for a
// group, the group.
bool ReadAuthPdu(Reader& reader, LsUdpFrame& frame)
{
    auto header = reader.Byte();
    if (!header)
        return false;
    frame.authAddressing = static_cast<AuthAddressing>(*header >> 6);
    frame.pduType = (*header >> 4) & 0x03;
    frame.transactionId = *header & 0x0F;
    const bool known = frame.IsAuth(AuthType::Challenge) || frame.IsAuth(AuthType::Reply);
    if (!known || frame.transactionId == 0)
        return false;
    ByteView rest = reader.Rest();
    frame.apdu.assign(rest.begin(), rest.end());
    return frame.apdu.size() == kChallengeLength + (frame.authAddressing == AuthAddressing::Group ? 1 : 0);
}

// The PDU after the addressing: a transport or session header byte, then the APDU.
bool ReadPdu(Reader& reader, LsUdpFrame& frame)
{
    if (frame.pduFormat == PduFormat::AuthPdu)
        return ReadAuthPdu(reader, frame);
    if (frame.pduFormat == PduFormat::Tpdu || frame.pduFormat == PduFormat::Spdu) {
        auto header = reader.Byte();
        if (!header)
            return false;
        frame.authenticated = (*header & 0x80) != 0;
        frame.pduType = (*header >> 4) & 0x07;
        frame.transactionId = *header & 0x0F;
        bool known = frame.pduFormat == PduFormat::Tpdu ? KnownTpduType(frame.pduType) : KnownSpduType(frame.pduType);
        if (!known || frame.transactionId == 0)
            return false;
    }
    ByteView rest = reader.Rest();
    frame.apdu.assign(rest.begin(), rest.end());
    // An acknowledgement is the header alone; everything else carries an APDU.
    if (frame.IsTpdu(TpduType::Acknowledgement))
        return frame.apdu.empty();
    return !frame.apdu.empty();
}

void WriteSource(Bytes& out, const SourceAddress& source)
{
    out.push_back(source.subnet);
    std::uint8_t node = source.node & 0x7F;
    if (!source.domain) {
        out.push_back(node);
        return;
    }
    out.push_back(node | kDomainFollows);
    out.push_back(source.domain->LengthCode());
    ByteView id = source.domain->Id();
    out.insert(out.end(), id.begin(), id.end());
}

void WriteDestination(Bytes& out, const LsUdpFrame& frame)
{
    switch (frame.addressFormat) {
    case AddressFormat::SubnetNode:
    case AddressFormat::DomainBroadcast: break;
    case AddressFormat::SubnetBroadcast: out.push_back(frame.subnet); break;
    case AddressFormat::Group: out.push_back(frame.group); break;
    case AddressFormat::NeuronId:
        out.push_back(frame.subnet);
        out.insert(out.end(), frame.neuronId.bytes.begin(), frame.neuronId.bytes.end());
        break;
    case AddressFormat::ExplicitSubnetNode:
        out.push_back(frame.subnet);
        out.push_back(frame.node & 0x7F);
        break;
    }
}

} // namespace

AuthAddressing AuthAddressingOf(AddressFormat format)
{
    switch (format) {
    case AddressFormat::Group: return AuthAddressing::Group;
    case AddressFormat::NeuronId: return AuthAddressing::NeuronId;
    case AddressFormat::SubnetNode:
    case AddressFormat::ExplicitSubnetNode: return AuthAddressing::SubnetNode;
    case AddressFormat::DomainBroadcast:
    case AddressFormat::SubnetBroadcast: return AuthAddressing::Broadcast;
    }
    return AuthAddressing::Broadcast;
}

Bytes LsUdpFrame::Encode() const
{
    Bytes out;
    out.reserve(16 + apdu.size());
    out.push_back(source ? kArbitrarySource : 0);
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(addressFormat) << 4 | (backlog ? kMcr : 0) |
                                            (priority ? kPriority : 0) | static_cast<std::uint8_t>(pduFormat)));
    if (backlog)
        out.push_back(*backlog & 0x3F);
    if (source)
        WriteSource(out, *source);
    WriteDestination(out, *this);
    if (pduFormat == PduFormat::Tpdu || pduFormat == PduFormat::Spdu)
        out.push_back(
            static_cast<std::uint8_t>((authenticated ? 0x80 : 0) | (pduType & 0x07) << 4 | (transactionId & 0x0F)));
    if (pduFormat == PduFormat::AuthPdu)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(authAddressing) << 6 | (pduType & 0x03) << 4 |
                                                (transactionId & 0x0F)));
    out.insert(out.end(), apdu.begin(), apdu.end());
    return out;
}

std::optional<LsUdpFrame> LsUdpFrame::Decode(ByteView datagram)
{
    if (datagram.size() < 2 || datagram.size() > kMaxDatagram)
        return std::nullopt;
    Reader reader(datagram);
    std::uint8_t first = *reader.Byte();
    std::uint8_t second = *reader.Byte();
    // Legacy packets only, with the reserved bits clear.
    if ((first & 0xFE) != 0)
        return std::nullopt;
    LsUdpFrame frame;
    std::uint8_t format = second >> 4;
    if (!KnownAddressFormat(format))
        return std::nullopt;
    frame.addressFormat = static_cast<AddressFormat>(format);
    frame.priority = (second & kPriority) != 0;
    frame.pduFormat = static_cast<PduFormat>(second & 0x03);
    if (second & kMcr) {
        auto backlog = reader.Byte();
        if (!backlog)
            return std::nullopt;
        frame.backlog = *backlog & 0x3F;
    }
    if (first & kArbitrarySource) {
        frame.source = ReadSource(reader);
        if (!frame.source)
            return std::nullopt;
    }
    if (!ReadDestination(reader, frame) || !ReadPdu(reader, frame))
        return std::nullopt;
    return frame;
}

} // namespace lon
