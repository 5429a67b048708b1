#include "tests/lon/support/InMemoryNetwork.h"

InMemoryNetwork::InMemoryNetwork(FakeClock& clock, lon::Ipv4 host) : m_clock(clock), m_transport(clock, host)
{
    m_transport.SetResponder([this](const FakeTransport::Sent& sent) { Carry(sent); });
}

lon::SimulatedLonNode& InMemoryNetwork::AddNode(const lon::NeuronId& id, lon::Ipv4 ip)
{
    m_nodes.push_back(std::make_unique<lon::SimulatedLonNode>(id, ip));
    return *m_nodes.back();
}

void InMemoryNetwork::Carry(const FakeTransport::Sent& sent)
{
    if (m_dead)
        return;
    if (m_loseEvery > 0 && ++m_carried % m_loseEvery == 0)
        return;
    std::optional<lon::LsUdpFrame> frame = lon::LsUdpFrame::Decode(sent.bytes);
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
