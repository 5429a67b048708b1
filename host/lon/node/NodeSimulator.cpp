#include "host/lon/node/NodeSimulator.h"

#include "host/NodeVariables.h"
#include "host/lon/node/SimulatorState.h"

#include <algorithm>
#include <utility>

namespace lon {
namespace {

// How long a serving thread waits before it looks whether it should stop.
constexpr Milliseconds kLongestWait{50};
constexpr Milliseconds kRoomStep{1000};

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

Ipv4 Offset(Ipv4 first, int index)
{
    return Ipv4::FromHostOrder(first.HostOrder() + static_cast<std::uint32_t>(index));
}

} // namespace

NodeSimulator::NodeSimulator(SimulatorOptions options, const Clock& clock)
    : m_options(std::move(options)), m_clock(clock), m_random(m_options.seed)
{
}

NodeSimulator::~NodeSimulator() { Stop(); }

bool NodeSimulator::Open(std::string& error)
{
    if (m_options.count < 1 || m_options.count > kMaxCount) {
        error = "the node count must be 1 to " + std::to_string(kMaxCount);
        return false;
    }
    if (m_options.firstIp.octets[3] == 0 || m_options.firstIp.octets[3] + m_options.count - 1 > 254) {
        error = "the addresses from " + m_options.firstIp.Text() + " for " + std::to_string(m_options.count) +
            " nodes must stay within x.x.x.1 to x.x.x.254";
        return false;
    }
    SimulatorState::Nodes saved;
    if (!m_options.stateFile.empty()) {
        auto loaded = SimulatorState::Load(m_options.stateFile, error);
        if (!loaded)
            return false;
        saved = std::move(*loaded);
    }
    std::lock_guard lock(m_mutex);
    std::vector<Member> members;
    for (int i = 0; i < m_options.count; ++i) {
        const NeuronId id = SimulatedLonNode::NeuronIdFor(m_options.firstIp, i);
        auto node = std::make_unique<SimulatedLonNode>(id, Offset(m_options.firstIp, i));
        if (auto state = saved.find(id); state != saved.end())
            node->Restore(state->second);
        node->SetAuthenticatedNvs(m_options.authenticatedNvs);
        if (i > 0)
            VaryStartingValues(node->Room(), i);
        auto transport = OpenTransport(*node, i == 0, error);
        if (!transport)
            return false;
        node->SetCurrentIp(transport->LocalIp());
        members.push_back(Member{std::move(node), std::move(transport)});
    }
    m_members = std::move(members);
    m_roomTime = m_clock.Now();
    return true;
}

std::unique_ptr<UdpTransport> NodeSimulator::OpenTransport(const SimulatedLonNode& node, bool joinGroup,
                                                           std::string& error)
{
    auto transport = std::make_unique<UdpTransport>(node.WantedIp(), UdpTransport::Options{joinGroup});
    if (transport->Ready())
        return transport;
    error = transport->Error();
    return nullptr;
}

void NodeSimulator::Start()
{
    if (m_members.empty() || m_running.exchange(true))
        return;
    if (m_options.servicePinOnStart)
        SendServicePins();
    for (std::size_t i = 0; i < m_members.size(); ++i)
        m_threads.emplace_back([this, i] { ServeAddress(i); });
    if (m_members[0].transport->HasGroupSocket())
        m_threads.emplace_back([this] { ServeGroup(); });
    m_threads.emplace_back([this] { ServeTime(); });
}

void NodeSimulator::Stop()
{
    if (!m_running.exchange(false))
        return;
    m_timeChanged.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    std::lock_guard lock(m_mutex);
    FlushDue(true);
}

void NodeSimulator::ServeAddress(std::size_t member)
{
    UdpTransport& transport = *m_members[member].transport;
    while (m_running) {
        std::optional<Datagram> datagram = transport.ReceiveAnswer(kLongestWait);
        if (!datagram)
            continue;
        std::lock_guard lock(m_mutex);
        Serve(member, *datagram);
    }
}

// One group socket serves every node of this process.
void NodeSimulator::ServeGroup()
{
    UdpTransport& transport = *m_members[0].transport;
    while (m_running) {
        std::optional<Datagram> datagram = transport.ReceiveBroadcast(kLongestWait);
        if (!datagram)
            continue;
        std::lock_guard lock(m_mutex);
        Serve(0, *datagram);
    }
}

// Sends the delayed answers when they are due and lets the rooms' time pass.
void NodeSimulator::ServeTime()
{
    std::unique_lock lock(m_mutex);
    while (m_running) {
        Milliseconds wait = kLongestWait;
        if (!m_outgoing.empty())
            wait = std::clamp(m_outgoing.front().due - m_clock.Now(), Milliseconds{0}, kLongestWait);
        m_timeChanged.wait_for(lock, wait);
        FlushDue(false);
        AdvanceRooms();
    }
}

void NodeSimulator::SendServicePins()
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_members.size(); ++i)
        Queue(i, Ipv4::DomainBroadcastGroup(), m_members[i].node->ServicePinDatagram());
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
    if (auto answer = node.Handle(frame, datagram.from, datagram.viaGroup, m_clock.Now()))
        Queue(member, datagram.from, std::move(*answer));
    if (node.Configuration() != before) {
        FollowAddress(member);
        SaveState();
    }
}

void NodeSimulator::Queue(std::size_t member, Ipv4 to, Bytes bytes)
{
    if (Lost())
        return;
    if (m_options.latency.count() <= 0) {
        m_members[member].transport->Send(to, bytes);
        return;
    }
    m_outgoing.push_back(Outgoing{m_clock.Now() + m_options.latency, member, to, std::move(bytes)});
    m_timeChanged.notify_all();
}

void NodeSimulator::FlushDue(bool all)
{
    const Milliseconds now = m_clock.Now();
    while (!m_outgoing.empty() && (all || m_outgoing.front().due <= now)) {
        const Outgoing& outgoing = m_outgoing.front();
        m_members[outgoing.member].transport->Send(outgoing.to, outgoing.bytes);
        m_outgoing.pop_front();
    }
}

// A node that was given an address (or lost it) moves its socket there. Answers already sent
// left from the old address; delayed ones leave from the new.
void NodeSimulator::FollowAddress(std::size_t member)
{
    SimulatedLonNode& node = *m_members[member].node;
    const Ipv4 wanted = node.WantedIp();
    if (wanted == node.CurrentIp())
        return;
    std::string error;
    if (!m_members[member].transport->Rebind(wanted, error)) {
        m_warnings.push_back("node " + node.Identity().neuronId.Text() + " stays at " + node.CurrentIp().Text() + ": " +
                             error);
        return;
    }
    node.SetCurrentIp(wanted);
}

void NodeSimulator::AdvanceRooms()
{
    const Milliseconds now = m_clock.Now();
    if (!m_options.liveRoom) {
        m_roomTime = now;
        return;
    }
    const Milliseconds elapsed = now - m_roomTime;
    if (elapsed < kRoomStep)
        return;
    for (Member& member : m_members)
        member.node->Room().Advance(static_cast<int>(elapsed.count()), m_random);
    m_roomTime = now;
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
    std::string error;
    if (!SimulatorState::Save(m_options.stateFile, nodes, error))
        m_warnings.push_back(error);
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
