#include "host/lon/LonClient.h"

#include <algorithm>
#include <random>

namespace lon {
namespace {

constexpr std::array<std::uint8_t, 6> kNoKey{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Service pins kept for NextServicePin: far more than one person presses while a node is found.
constexpr std::size_t kMostServicePinsKept = 256;

std::uint32_t RandomSeed()
{
    std::random_device device;
    return device();
}

} // namespace

const char* ResultText(LonResult result)
{
    switch (result) {
    case LonResult::Ok: return "ok";
    case LonResult::Refused: return "refused by the node";
    case LonResult::NoAnswer: return "no answer";
    case LonResult::BadResponse: return "an answer of the wrong kind or length";
    case LonResult::NotSent: return "could not be sent";
    case LonResult::NeedsKey: return "the NV needs authentication and the host holds no key for the domain";
    case LonResult::NotTaken: return "acknowledged, but the node did not take the value";
    case LonResult::OwnerGone:
        return "the zr3-host process that lent the host's address ended, and another process holds the address now; "
               "run the command again";
    }
    return "unknown";
}

std::optional<NodeAddress> NodeAddress::Derived(const Domain& domain, std::uint8_t subnet, std::uint8_t node)
{
    std::optional<Ipv4> ip = LonAddress{domain, subnet, node}.DerivedIp();
    if (!ip)
        return std::nullopt;
    return NodeAddress{subnet, node, *ip};
}

std::string NodeAddress::NotDerivedText(const Domain& domain, const std::string& whom)
{
    return "the host's domain " + domain.Text() + " derives no IP address for " + whom;
}

LonClient::LonClient(Transport& transport, const Clock& clock, LonAddress self, TransactionSettings settings,
                     std::optional<std::uint32_t> idSeed)
    : m_self(std::move(self)), m_clock(clock), m_transactor(transport, clock, settings, idSeed ? *idSeed : RandomSeed())
{
    m_transactor.SetDomain(m_self.domain);
    if (m_self.DerivedIp() != transport.LocalIp())
        m_transactor.SetArbitrarySource(SourceAddress{m_self.subnet, m_self.node, m_self.domain});
}

void LonClient::SetObserver(LonObserver* observer)
{
    m_observer = observer;
    m_transactor.SetObserver(observer);
}

std::vector<DiscoveredNode> LonClient::Discover(Milliseconds listen, std::optional<Ipv4> to, std::uint8_t selector)
{
    Heard heard;
    const Milliseconds end = m_clock.Now() + listen;
    QueryRounds(heard, listen, to, selector, nullptr);
    const Milliseconds left = end - m_clock.Now();
    if (left > Milliseconds{0})
        m_transactor.Listen(left);
    m_transactor.SetListener(nullptr);
    return std::move(heard.found);
}

std::optional<DiscoveredNode> LonClient::FindUnconfigured(const NeuronId& id, Milliseconds listen,
                                                          std::optional<Ipv4> to)
{
    if (to) {
        LsUdpFrame frame;
        frame.addressFormat = AddressFormat::DomainBroadcast;
        frame.apdu = QueryIdRequest(kQueryUnconfigured);
        auto isWanted = [&id](ByteView apdu) {
            const auto identity = ParseQueryIdResponse(apdu);
            return identity && identity->neuronId == id;
        };
        const auto response = m_transactor.Request(*to, std::move(frame), isWanted);
        const auto identity = response ? ParseQueryIdResponse(response->apdu) : std::nullopt;
        if (!identity)
            return std::nullopt;
        return DiscoveredNode{*identity, *to, true, false, std::nullopt};
    }
    Heard heard;
    QueryRounds(heard, listen, to, kQueryUnconfigured, [&] { return heard.index.count(id) > 0; });
    m_transactor.SetListener(nullptr);
    const auto found = heard.index.find(id);
    if (found == heard.index.end())
        return std::nullopt;
    return heard.found[found->second];
}

// Each round is a transaction of its own; an answer that comes late, in a later round, still
// counts, as does any service pin heard meanwhile.
void LonClient::QueryRounds(Heard& heard, Milliseconds listen, std::optional<Ipv4> to, std::uint8_t selector,
                            const std::function<bool()>& stop)
{
    auto answer = [&heard, to](const LsUdpFrame& frame, Ipv4 from) {
        if (to && from != *to)
            return;
        if (auto identity = ParseQueryIdResponse(frame.apdu))
            heard.Add(*identity, from, false);
    };
    // The listener outlives this call (Discover listens on after the rounds): it keeps its own copy.
    m_transactor.SetListener([this, &heard, answer](const LsUdpFrame& frame, Ipv4 from) {
        if (frame.IsSpdu(SpduType::Response))
            answer(frame, from);
        else if (frame.pduFormat == PduFormat::Apdu)
            if (auto identity = ParseServicePin(frame.apdu)) {
                heard.Add(*identity, from, true);
                KeepServicePin(*identity, frame, from);
            }
    });
    const Milliseconds start = m_clock.Now();
    const Milliseconds end = start + listen;
    const int leastRounds = Settings().retries + 1;
    for (int round = 1; m_clock.Now() < end; ++round) {
        const std::size_t before = heard.found.size();
        LsUdpFrame frame;
        frame.addressFormat = AddressFormat::DomainBroadcast;
        frame.apdu = QueryIdRequest(selector);
        const Milliseconds window = std::min(end - m_clock.Now(), Settings().transmitTimer);
        m_transactor.Collect(to.value_or(Ipv4::DomainBroadcastGroup()), std::move(frame), window, answer);
        if (stop && stop())
            return;
        if (round >= leastRounds && heard.found.size() == before)
            break;
    }
    // A far node's answer to the first round comes as late as a transaction's retries wait for
    // one; the rounds' listener still takes it.
    const Milliseconds waited = m_clock.Now() - start;
    const Milliseconds leastListen = std::min(listen, Settings().Timeout());
    if (waited < leastListen)
        m_transactor.Listen(leastListen - waited);
}

std::optional<HeardServicePin> LonClient::NextServicePin(Milliseconds listen)
{
    if (m_servicePins.empty()) {
        m_transactor.SetListener([this](const LsUdpFrame& frame, Ipv4 from) {
            if (frame.pduFormat == PduFormat::Apdu)
                if (auto identity = ParseServicePin(frame.apdu))
                    KeepServicePin(*identity, frame, from);
        });
        m_transactor.Listen(listen, [this] { return !m_servicePins.empty(); });
        m_transactor.SetListener(nullptr);
    }
    if (m_servicePins.empty())
        return std::nullopt;
    HeardServicePin next = std::move(m_servicePins.front());
    m_servicePins.pop_front();
    return next;
}

void LonClient::KeepServicePin(const NodeIdentity& identity, const LsUdpFrame& frame, Ipv4 from)
{
    if (m_servicePins.size() >= kMostServicePinsKept)
        m_servicePins.pop_front();
    m_servicePins.push_back(HeardServicePin{identity, from, frame.source, m_clock.Now()});
}

LonResult LonClient::UpdateDomain(const NeuronId& id, const LonAddress& address, std::optional<Ipv4> to, bool giveKey)
{
    const Ipv4 peer = to.value_or(Ipv4::DomainBroadcastGroup());
    const auto& key = m_key && giveKey ? m_key->bytes : kNoKey;
    auto response = m_transactor.Request(peer, ToNeuronId(id, UpdateDomainRequest(0, address, key)));
    return Judge(response, Code::UpdateDomain, peer);
}

LonResult LonClient::SetNodeMode(const NeuronId& id, NodeMode mode, std::optional<std::uint8_t> state,
                                 std::optional<Ipv4> to)
{
    const Ipv4 peer = to.value_or(Ipv4::DomainBroadcastGroup());
    auto response = m_transactor.Request(peer, ToNeuronId(id, SetNodeModeRequest(mode, state)));
    return Judge(response, Code::SetNodeMode, peer);
}

LonResult LonClient::QueryStatus(const NodeAddress& node, NodeStatus& status)
{
    auto response = m_transactor.Request(node.ip, ToNode(node, QueryStatusRequest()));
    return TakeAnswer(response, Code::QueryStatus, node.ip, ParseQueryStatusResponse, status);
}

LonResult LonClient::QueryStatus(const NeuronId& id, Ipv4 to, NodeStatus& status)
{
    auto response = m_transactor.Request(to, ToNeuronId(id, QueryStatusRequest()));
    return TakeAnswer(response, Code::QueryStatus, to, ParseQueryStatusResponse, status);
}

LonResult LonClient::FetchNv(const NodeAddress& node, int index, Bytes& value, std::optional<std::size_t> length)
{
    if (index < 0 || index > kMaxNvIndex)
        return LonResult::Refused;
    // A value of another NV answers another request; a bare success code, and a value of this NV
    // of another length than length, are judged below.
    auto answersIndex = [index](ByteView apdu) { return apdu.size() < 2 || ParseNvFetchResponse(apdu, index); };
    auto response = m_transactor.Request(node.ip, ToNode(node, NvFetchRequest(index)), answersIndex);
    auto parse = [index, length](ByteView apdu) { return ParseNvFetchResponse(apdu, index, length); };
    return TakeAnswer(response, Code::NvFetch, node.ip, parse, value);
}

LonResult LonClient::QueryNvConfig(const NodeAddress& node, int index, NvConfig& config)
{
    if (index < 0 || index > kMaxNvIndex)
        return LonResult::Refused;
    const ConfigKey key{node.ip, node.subnet, node.node, index};
    if (auto cached = m_configs.find(key); cached != m_configs.end()) {
        config = cached->second.config;
        return LonResult::Ok;
    }
    if (m_memory)
        if (const auto recalled = m_memory->RecallNvConfig(node.subnet, node.node, index)) {
            m_configs.emplace(key, KnownConfig{*recalled, true});
            config = *recalled;
            return LonResult::Ok;
        }
    auto response = m_transactor.Request(node.ip, ToNode(node, QueryNvConfigRequest(index)));
    NvConfig answered;
    const LonResult result = TakeAnswer(response, Code::QueryNvConfig, node.ip, ParseQueryNvConfigResponse, answered);
    if (result != LonResult::Ok)
        return result;
    m_configs.emplace(key, KnownConfig{answered, false});
    if (m_memory)
        m_memory->KeepNvConfig(node.subnet, node.node, index, answered);
    config = answered;
    return LonResult::Ok;
}

LonResult LonClient::UpdateNv(const NodeAddress& node, int index, ByteView value)
{
    if (value.empty())
        return LonResult::Refused;
    LonResult result = UpdateByConfig(node, index, value);
    if ((result == LonResult::Refused || result == LonResult::NeedsKey) && Recalled(node, index)) {
        ForgetNvConfig(node, index);
        result = UpdateByConfig(node, index, value);
    }
    return result;
}

LonResult LonClient::UpdateByConfig(const NodeAddress& node, int index, ByteView value)
{
    NvConfig config;
    LonResult result = QueryNvConfig(node, index, config);
    if (result != LonResult::Ok)
        return result;
    if (config.output)
        return LonResult::Refused;
    if (config.Authenticated() && !m_key)
        return LonResult::NeedsKey;
    const std::optional<AuthKey> key = config.Authenticated() ? m_key : std::nullopt;
    if (!m_transactor.SendAcknowledged(node.ip, ToNode(node, NvUpdateMessage(config.selector, value)), key))
        return Missing();
    return LonResult::Ok;
}

bool LonClient::Recalled(const NodeAddress& node, int index) const
{
    auto cached = m_configs.find(ConfigKey{node.ip, node.subnet, node.node, index});
    return cached != m_configs.end() && cached->second.recalled;
}

std::optional<bool> LonClient::NeedsAuthentication(const NodeAddress& node, int index) const
{
    auto cached = m_configs.find(ConfigKey{node.ip, node.subnet, node.node, index});
    if (cached == m_configs.end())
        return std::nullopt;
    return cached->second.config.Authenticated();
}

void LonClient::ForgetNvConfig(const NodeAddress& node, int index)
{
    m_configs.erase(ConfigKey{node.ip, node.subnet, node.node, index});
    if (m_memory)
        m_memory->ForgetNvConfig(node.subnet, node.node, index);
}

LonResult LonClient::Wink(const NodeAddress& node)
{
    return m_transactor.SendUnacknowledged(node.ip, ToNode(node, WinkRequest())) ? LonResult::Ok : Missing();
}

LsUdpFrame LonClient::ToNode(const NodeAddress& node, Bytes apdu)
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::SubnetNode;
    frame.subnet = node.subnet;
    frame.node = node.node;
    frame.apdu = std::move(apdu);
    return frame;
}

LsUdpFrame LonClient::ToNeuronId(const NeuronId& id, Bytes apdu)
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::NeuronId;
    frame.subnet = 0;
    frame.neuronId = id;
    frame.apdu = std::move(apdu);
    return frame;
}

template <class Value, class Parse>
LonResult LonClient::TakeAnswer(const std::optional<LsUdpFrame>& response, std::uint8_t requestCode, Ipv4 peer,
                                Parse parse, Value& value) const
{
    const LonResult result = Judge(response, requestCode, peer);
    if (result != LonResult::Ok)
        return result;
    auto parsed = parse(response->apdu);
    if (!parsed)
        return LonResult::BadResponse;
    value = std::move(*parsed);
    return LonResult::Ok;
}

LonResult LonClient::Judge(const std::optional<LsUdpFrame>& response, std::uint8_t requestCode, Ipv4 peer) const
{
    if (!response)
        return Missing();
    if (IsSuccess(response->apdu, requestCode))
        return LonResult::Ok;
    if (IsFailure(response->apdu, requestCode)) {
        ReportRefused(peer, requestCode);
        return LonResult::Refused;
    }
    return LonResult::BadResponse;
}

LonResult LonClient::Missing() const
{
    if (m_transactor.TransportLost())
        return LonResult::OwnerGone;
    return m_transactor.LastSendFailed() ? LonResult::NotSent : LonResult::NoAnswer;
}

void LonClient::ReportRefused(Ipv4 peer, std::uint8_t code) const
{
    if (!m_observer)
        return;
    LonEvent event;
    event.kind = LonEvent::Kind::Refused;
    event.peer = peer;
    event.code = code;
    m_observer->OnLonEvent(event);
}

void LonClient::Heard::Add(const NodeIdentity& identity, Ipv4 from, bool servicePin)
{
    const auto [entry, added] = index.try_emplace(identity.neuronId, found.size());
    if (added)
        found.push_back(DiscoveredNode{identity, from, false, false, std::nullopt});
    DiscoveredNode& node = found[entry->second];
    if (from != node.ip && !node.alsoFrom)
        node.alsoFrom = from;
    (servicePin ? node.sentServicePin : node.answeredQuery) = true;
}

} // namespace lon
