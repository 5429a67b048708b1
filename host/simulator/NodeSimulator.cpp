#include "host/simulator/NodeSimulator.h"

#include "host/simulator/NodeVariables.h"

#include <algorithm>
#include <utility>

namespace lon {
namespace {

// A room left alone for longer has forgotten its past anyway; catching up with all of it would
// only hold up the answer.
constexpr Milliseconds kLongestCatchUp{10 * 60 * 1000};
// The key of the broadcast group's socket; a node's socket has the node's index.
constexpr std::uint64_t kGroupKey = ~std::uint64_t{0} - 1;
// Datagrams read from one socket before the others get their turn.
constexpr int kMostReadsAtOnce = 32;

// Later nodes start from slightly different values, so that a list of them is not a list of twins.
void VaryStartingValues(SimulatedNode& room, int index)
{
    auto setWord = [&room](LONG nv, unsigned word) {
        const BYTE bytes[] = {static_cast<BYTE>(word >> 8), static_cast<BYTE>(word)};
        room.SetValue(nv, bytes);
    };
    const unsigned step = static_cast<unsigned>(index);
    setWord(NodeNv::LuxSensor1, 500 + step * 37 % 400);
    setWord(NodeNv::Zone1MeasuredLux, 500 + step * 37 % 400);
    setWord(NodeNv::LuxSensor2, 450 + step * 53 % 400);
    setWord(NodeNv::Zone2MeasuredLux, 450 + step * 53 % 400);
    setWord(NodeNv::Pir1HoldTime, 3000 + step * 300 % 6000);
    setWord(NodeNv::Zone1SecondaryHoldTime, 3000 + step * 600 % 6000);
    setWord(NodeNv::Zone1MaintainedLux, 500 + step * 25 % 300);
    setWord(NodeNv::Zone1Light1RunHours, 300 + step * 111 % 5000);
}

} // namespace

NodeSimulator::NodeSimulator(SimulatorOptions options, const Clock& clock)
    : m_options(std::move(options)), m_clock(clock), m_random(m_options.seed)
{
}

NodeSimulator::~NodeSimulator() { Stop(); }

std::optional<Ipv4> NodeSimulator::FactoryIp(Ipv4 first, int index)
{
    if (first.octets[3] == 0 || first.octets[3] == 255 || index < 0)
        return std::nullopt;
    const int position = first.octets[3] - 1 + index;
    const int subnet = first.octets[2] + position / 254;
    if (subnet > 255)
        return std::nullopt;
    return Ipv4{{first.octets[0], first.octets[1], static_cast<std::uint8_t>(subnet),
                 static_cast<std::uint8_t>(position % 254 + 1)}};
}

Expected<void> NodeSimulator::Open()
{
    if (m_options.count < 1 || m_options.count > kMaxCount)
        return Unexpected{"the node count must be 1 to " + std::to_string(kMaxCount)};
    if (m_options.firstIp.octets[3] == 0 || m_options.firstIp.octets[3] == 255)
        return Unexpected{"the first address " + m_options.firstIp.Text() + " must be x.x.x.1 to x.x.x.254"};
    if (!FactoryIp(m_options.firstIp, m_options.count - 1)) {
        const std::string base =
            std::to_string(m_options.firstIp.octets[0]) + "." + std::to_string(m_options.firstIp.octets[1]) + ".";
        return Unexpected{std::to_string(m_options.count) + " nodes from " + m_options.firstIp.Text() + " run past " +
                          base +
                          "255.254 (each subnet holds 254 nodes, .1 to .254): give fewer nodes with --count, or an "
                          "earlier first address with --ip"};
    }
    if (!m_poller.Error().empty())
        return Unexpected{m_poller.Error()};
    const auto loaded = LoadState();
    if (!loaded)
        return Unexpected{loaded.Error()};
    const SavedState& saved = *loaded;
    std::lock_guard lock(m_mutex);
    std::vector<Member> members;
    for (int i = 0; i < m_options.count; ++i) {
        const NeuronId id = SimulatedLonNode::NeuronIdFor(m_options.firstIp, i);
        auto node = std::make_unique<SimulatedLonNode>(id, *FactoryIp(m_options.firstIp, i));
        if (auto state = saved.nodes.find(id); state != saved.nodes.end())
            node->Restore(state->second);
        node->SetAuthenticatedNvs(m_options.authenticatedNvs);
        if (m_options.programId)
            node->SetProgramId(*m_options.programId);
        if (i > 0)
            VaryStartingValues(node->Room(), i);
        auto transport = OpenTransport(*node, i == 0);
        if (!transport)
            return Unexpected{transport.Error() + SavedAddressText(*node, saved)};
        node->SetCurrentIp((*transport)->LocalIp());
        members.push_back(Member{std::move(node), std::move(*transport), m_clock.Now()});
    }
    m_members = std::move(members);
    if (auto watched = WatchSockets(); !watched)
        return watched;
    if (m_options.reset)
        SaveState();
    return {};
}

// The saved state, or none when there is no state file or the start forgets it.
Expected<NodeSimulator::SavedState> NodeSimulator::LoadState()
{
    SavedState saved;
    if (m_options.stateFile.empty())
        return saved;
    if (m_options.reset) {
        if (const auto replaceable = SimulatorState::MayReplace(m_options.stateFile); !replaceable)
            return Unexpected{replaceable.Error()};
        return saved;
    }
    auto loaded = SimulatorState::Load(m_options.stateFile, &saved.lines);
    if (!loaded)
        return Unexpected{loaded.Error()};
    saved.nodes = std::move(*loaded);
    return saved;
}

Expected<std::unique_ptr<UdpTransport>> NodeSimulator::OpenTransport(const SimulatedLonNode& node, bool joinGroup)
{
    auto transport = std::make_unique<UdpTransport>(node.WantedIp(), UdpTransport::Options{joinGroup});
    if (!transport->Ready())
        return Unexpected{transport->Error()};
    if (!transport->GroupError().empty())
        m_warnings.push_back("the nodes do not hear broadcasts: " + transport->GroupError() +
                             "; a host finds them by their address instead (zr3-host lon discover --to IP)");
    return transport;
}

// Why a node wants an address that is not its factory one: the state file's line that gave it.
std::string NodeSimulator::SavedAddressText(const SimulatedLonNode& node, const SavedState& saved) const
{
    const auto line = saved.lines.find(node.Identity().neuronId);
    if (line == saved.lines.end() || node.WantedIp() == node.CurrentIp())
        return {};
    return ". The state file " + m_options.stateFile + " line " + std::to_string(line->second) + " gives node " +
        PlainHex(node.Identity().neuronId.bytes) + " that address (configured as " +
        node.Configuration().address->Text() +
        "): start zr3-node with --reset to forget the saved state and start every node factory-new, or remove "
        "that line";
}

Expected<void> NodeSimulator::WatchSockets()
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (!m_poller.Watch(m_members[i].transport->UnicastSocket(), i))
            return Unexpected{"cannot wait on the socket of " + m_members[i].node->CurrentIp().Text()};
    const int group = m_members[0].transport->GroupSocket();
    if (group >= 0 && !m_poller.Watch(group, kGroupKey))
        return Unexpected{"cannot wait on the broadcast group's socket"};
    return {};
}

void NodeSimulator::Start()
{
    if (m_members.empty() || m_running.exchange(true))
        return;
    if (m_options.servicePinOnStart)
        SendServicePins();
    m_thread = std::thread([this] { Serve(); });
}

void NodeSimulator::Stop()
{
    if (!m_running.exchange(false))
        return;
    m_poller.Wake();
    m_thread.join();
    std::lock_guard lock(m_mutex);
    FlushDue(true);
}

void NodeSimulator::Serve()
{
    std::unique_lock lock(m_mutex);
    while (m_running) {
        const std::optional<Milliseconds> wait = UntilNextAnswer();
        lock.unlock();
        const std::vector<std::uint64_t> ready = m_poller.Wait(wait);
        lock.lock();
        for (std::uint64_t key : ready)
            ServeSocket(key);
        FlushDue(false);
    }
}

// One group socket serves every node of this process.
void NodeSimulator::ServeSocket(std::uint64_t key)
{
    const bool group = key == kGroupKey;
    const std::size_t member = group ? 0 : static_cast<std::size_t>(key);
    UdpTransport& transport = *m_members[member].transport;
    for (int i = 0; i < kMostReadsAtOnce; ++i) {
        std::optional<Datagram> datagram =
            group ? transport.ReceiveBroadcast(Milliseconds{0}) : transport.ReceiveAnswer(Milliseconds{0});
        if (!datagram)
            return;
        Serve(member, *datagram);
    }
}

void NodeSimulator::SendServicePins()
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_members.size(); ++i)
        Queue(i, Ipv4::DomainBroadcastGroup(), m_members[i].node->ServicePinDatagram());
    m_poller.Wake(); // the delayed ones change when the serving thread must wake
}

void NodeSimulator::SendServicePin(int index)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= Count())
        return;
    const auto member = static_cast<std::size_t>(index);
    Queue(member, Ipv4::DomainBroadcastGroup(), m_members[member].node->ServicePinDatagram());
    m_poller.Wake();
}

std::vector<int> NodeSimulator::TakeWinks()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_winks, {});
}

void NodeSimulator::Serve(std::size_t member, const Datagram& datagram)
{
    if (Lost())
        return;
    std::optional<LsUdpFrame> frame = LsUdpFrame::Decode(datagram.bytes);
    if (!frame) {
        ++m_dropped;
        return;
    }
    if (!datagram.viaGroup) {
        CatchUpRoom(m_members[member]);
        Dispatch(member, *frame, datagram);
        return;
    }
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (datagram.from != m_members[i].node->CurrentIp())
            Dispatch(i, *frame, datagram);
}

void NodeSimulator::Dispatch(std::size_t member, const LsUdpFrame& frame, const Datagram& datagram)
{
    SimulatedLonNode& node = *m_members[member].node;
    const SimulatedLonNode::Config before = node.Configuration();
    const std::uint64_t winks = node.Count().winks;
    if (auto answer = node.Handle(frame, datagram.from, datagram.viaGroup, m_clock.Now()))
        Queue(member, datagram.from, std::move(*answer));
    if (node.Count().winks != winks)
        m_winks.push_back(static_cast<int>(member));
    if (node.Configuration() != before) {
        FollowAddress(member);
        SaveState();
    }
}

void NodeSimulator::Queue(std::size_t member, Ipv4 to, Bytes bytes)
{
    if (Lost())
        return;
    ++m_sent;
    if (m_options.latency.count() <= 0) {
        m_members[member].transport->Send(to, bytes);
        return;
    }
    m_outgoing.push_back(
        Outgoing{m_clock.Now() + m_options.latency, member, to, std::move(bytes), m_members[member].node->CurrentIp()});
}

// Empty when no answer waits: then only a datagram or Stop wakes the serving thread.
std::optional<Milliseconds> NodeSimulator::UntilNextAnswer() const
{
    if (m_outgoing.empty())
        return std::nullopt;
    return std::max(m_outgoing.front().due - m_clock.Now(), Milliseconds{0});
}

void NodeSimulator::FlushDue(bool all)
{
    const Milliseconds now = m_clock.Now();
    while (!m_outgoing.empty() && (all || m_outgoing.front().due <= now)) {
        Send(m_outgoing.front());
        m_outgoing.pop_front();
    }
}

// An answer leaves from where the node was when it made it, also when the node has moved since
// (the answer to the set node mode that moved it): a socket on the old address, just for it.
void NodeSimulator::Send(const Outgoing& outgoing)
{
    UdpTransport& transport = *m_members[outgoing.member].transport;
    if (outgoing.from == transport.LocalIp()) {
        transport.Send(outgoing.to, outgoing.bytes);
        return;
    }
    UdpTransport left(outgoing.from, UdpTransport::Options{false});
    if (left.Ready())
        left.Send(outgoing.to, outgoing.bytes);
}

// A node that was given an address (or lost it) moves its socket there and leaves nothing at
// the old one. Answers already sent left from the old address; delayed ones leave from there too.
void NodeSimulator::FollowAddress(std::size_t member)
{
    SimulatedLonNode& node = *m_members[member].node;
    UdpTransport& transport = *m_members[member].transport;
    const Ipv4 wanted = node.WantedIp();
    if (wanted == node.CurrentIp())
        return;
    if (const auto moved = transport.Rebind(wanted); !moved) {
        m_warnings.push_back("node " + PlainHex(node.Identity().neuronId.bytes) + " stays at " +
                             node.CurrentIp().Text() + ": " + moved.Error());
        return;
    }
    node.SetCurrentIp(wanted);
    if (!m_poller.Watch(transport.UnicastSocket(), member))
        m_warnings.push_back("node " + PlainHex(node.Identity().neuronId.bytes) + " cannot be served at " +
                             wanted.Text());
}

void NodeSimulator::CatchUpRoom(Member& member)
{
    if (!m_options.liveRoom)
        return;
    const Milliseconds now = m_clock.Now();
    const Milliseconds elapsed = std::min(now - member.roomTime, kLongestCatchUp);
    member.node->Room().Advance(static_cast<int>(elapsed.count()), m_random);
    member.roomTime = now;
}

bool NodeSimulator::Lost()
{
    if (m_options.lossPercent <= 0)
        return false;
    return static_cast<int>(m_random() % 100) < m_options.lossPercent;
}

void NodeSimulator::SaveState()
{
    if (m_options.stateFile.empty())
        return;
    SimulatorState::Nodes nodes;
    for (const Member& member : m_members)
        nodes.emplace(member.node->Identity().neuronId, member.node->Configuration());
    if (const auto written = SimulatorState::Save(m_options.stateFile, nodes); !written)
        m_warnings.push_back(written.Error());
}

void NodeSimulator::WithNode(int index, const std::function<void(SimulatedLonNode&)>& action)
{
    std::lock_guard lock(m_mutex);
    action(*m_members.at(static_cast<std::size_t>(index)).node);
}

std::vector<std::string> NodeSimulator::TakeWarnings()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_warnings, {});
}

} // namespace lon
