#include "tests/lon/support/InMemoryNetwork.h"

using namespace lon;

InMemoryNetwork::InMemoryNetwork(FakeClock& clock, Ipv4 host) : m_clock(clock), m_transport(clock, host)
{
    m_transport.SetResponder([this](const FakeTransport::Sent& sent) { Carry(sent); });
}

SimulatedLonNode& InMemoryNetwork::AddNode(const NeuronId& id, Ipv4 ip)
{
    m_nodes.push_back(std::make_unique<SimulatedLonNode>(id, ip));
    return *m_nodes.back();
}

void InMemoryNetwork::Carry(const FakeTransport::Sent& sent)
{
    if (m_dead)
        return;
    if (m_loseEvery > 0 && ++m_carried % m_loseEvery == 0)
        return;
    std::optional<LsUdpFrame> frame = LsUdpFrame::Decode(sent.bytes);
    if (!frame)
        return;
    const bool broadcast = sent.to.IsMulticast();
    for (auto& node : m_nodes) {
        // A node that moved to its derived address follows at once.
        node->SetCurrentIp(node->WantedIp());
        if (!broadcast && node->CurrentIp() != sent.to)
            continue;
        if (auto answer = node->Handle(*frame, m_transport.LocalIp(), broadcast, m_clock.Now()))
            m_transport.Deliver(node->CurrentIp(), *answer, answerDelay);
    }
}
