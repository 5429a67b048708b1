#include "host/lon/node/NodeSimulator.h"

#include "host/NodeVariables.h"
#include "host/lon/node/SimulatorState.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <utility>

namespace lon {
namespace {

constexpr Milliseconds kLongestWait{50};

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

NodeSimulator::~NodeSimulator()
{
    Stop();
}

bool NodeSimulator::Open(std::string& error)
{
    if (m_options.count < 1 || m_options.count > kMaxCount) {
        error = "the node count must be 1 to " + std::to_string(kMaxCount);
        return false;
    }
    if (m_options.firstIp.octets[3] + m_options.count - 1 > 254 || m_options.firstIp.octets[3] == 0) {
        error = "the addresses " + m_options.firstIp.Text() + " and the next " + std::to_string(m_options.count - 1) +
                " must stay within x.x.x.1 to x.x.x.254";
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
    for (int i = 0; i < m_options.count; ++i) {
        const NeuronId id = SimulatedLonNode::NeuronIdFor(m_options.firstIp, i);
        auto node = std::make_unique<SimulatedLonNode>(id, Offset(m_options.firstIp, i));
        if (auto state = saved.find(id); state != saved.end())
            node->Restore(state->second);
        if (i > 0)
            VaryStartingValues(node->Room(), i);
        auto transport = OpenTransport(*node, i == 0, error);
        if (!transport)
            return false;
        node->SetCurrentIp(transport->LocalIp());
        m_nodes.push_back(node.get());
        m_members.push_back(Member{std::move(node), std::move(transport)});
    }
    m_roomTime = m_clock.Now();
    if (m_options.servicePinOnStart)
        SendServicePinsLocked();
    return true;
}

std::unique_ptr<UdpTransport> NodeSimulator::OpenTransport(const SimulatedLonNode& node, bool joinGroup,
                                                           std::string& error)
{
    UdpTransport::Options options{joinGroup};
    auto transport = std::make_unique<UdpTransport>(node.WantedIp(), options);
    if (transport->Ready())
        return transport;
    error = transport->Error();
    return nullptr;
}

void NodeSimulator::SendServicePins()
{
    std::lock_guard lock(m_mutex);
    SendServicePinsLocked();
}

void NodeSimulator::SendServicePinsLocked()
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        Queue(i, Ipv4::DomainBroadcastGroup(), m_members[i].node->ServicePinDatagram());
}

void NodeSimulator::Poll(Milliseconds timeout)
{
    std::vector<pollfd> sockets;
    {
        std::lock_guard lock(m_mutex);
        for (const Member& member : m_members) {
            sockets.push_back({member.transport->UnicastSocket(), POLLIN, 0});
            sockets.push_back({member.transport->GroupSocket(), POLLIN, 0});
        }
        timeout = NextWait(timeout);
    }
    int ready = ::poll(sockets.data(), sockets.size(), static_cast<int>(timeout.count()));
    std::lock_guard lock(m_mutex);
    if (ready > 0) {
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (((sockets[2 * i].revents | sockets[2 * i + 1].revents) & POLLIN) == 0)
                continue;
            while (auto datagram = m_members[i].transport->Receive(Milliseconds{0}))
                Serve(i, *datagram);
        }
    }
    FlushDue();
    AdvanceRooms();
}

Milliseconds NodeSimulator::NextWait(Milliseconds timeout) const
{
    Milliseconds wait = std::clamp(timeout, Milliseconds{0}, kLongestWait);
    if (!m_outgoing.empty())
        wait = std::min(wait, std::max(Milliseconds{0}, m_outgoing.front().due - m_clock.Now()));
    return wait;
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
    // One group socket serves every node of this process.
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
    if (m_options.latency.count() <= 0 && m_outgoing.empty()) {
        m_members[member].transport->Send(to, bytes);
        return;
    }
    m_outgoing.push_back(Outgoing{m_clock.Now() + m_options.latency, member, to, std::move(bytes)});
}

void NodeSimulator::FlushDue()
{
    const Milliseconds now = m_clock.Now();
    while (!m_outgoing.empty() && m_outgoing.front().due <= now) {
        const Outgoing& outgoing = m_outgoing.front();
        m_members[outgoing.member].transport->Send(outgoing.to, outgoing.bytes);
        m_outgoing.pop_front();
    }
}

// A node that was given an address (or lost it) moves its socket there, once the answers
// queued before have left from the old one.
void NodeSimulator::FollowAddress(std::size_t member)
{
    SimulatedLonNode& node = *m_members[member].node;
    const Ipv4 wanted = node.WantedIp();
    if (wanted == node.CurrentIp())
        return;
    if (m_options.latency.count() <= 0)
        FlushAll();
    std::string error;
    if (!m_members[member].transport->Rebind(wanted, error)) {
        m_warnings.push_back("node " + node.Identity().neuronId.Text() + " stays at " + node.CurrentIp().Text() +
                             ": " + error);
        return;
    }
    node.SetCurrentIp(wanted);
}

void NodeSimulator::FlushAll()
{
    while (!m_outgoing.empty()) {
        const Outgoing& outgoing = m_outgoing.front();
        m_members[outgoing.member].transport->Send(outgoing.to, outgoing.bytes);
        m_outgoing.pop_front();
    }
}

void NodeSimulator::AdvanceRooms()
{
    const Milliseconds now = m_clock.Now();
    if (!m_options.liveRoom) {
        m_roomTime = now;
        return;
    }
    const Milliseconds elapsed = now - m_roomTime;
    if (elapsed.count() < 1000)
        return;
    for (SimulatedLonNode* node : m_nodes)
        node->Room().Advance(static_cast<int>(elapsed.count()), m_random);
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
    for (const SimulatedLonNode* node : m_nodes)
        nodes.emplace(node->Identity().neuronId, node->Configuration());
    std::string error;
    if (!SimulatorState::Save(m_options.stateFile, nodes, error))
        m_warnings.push_back(error);
}

void NodeSimulator::Start()
{
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this] {
        while (m_running)
            Poll(kLongestWait);
    });
}

void NodeSimulator::Stop()
{
    if (!m_running.exchange(false))
        return;
    if (m_thread.joinable())
        m_thread.join();
}

void NodeSimulator::WithNode(int index, const std::function<void(SimulatedLonNode&)>& action)
{
    std::lock_guard lock(m_mutex);
    action(*m_nodes.at(static_cast<std::size_t>(index)));
}

std::vector<std::string> NodeSimulator::TakeWarnings()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_warnings, {});
}

} // namespace lon
