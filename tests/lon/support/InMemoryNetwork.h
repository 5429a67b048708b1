#pragma once
// A host's fake transport wired to simulated nodes in the same thread: what the host sends
// reaches every node it is addressed to (all of them for the broadcast group), and their
// answers come back on the fake clock. Dropping a node's traffic makes it look dead.
#include "host/simulator/SimulatedLonNode.h"
#include "tests/lon/support/FakeTransport.h"

#include <memory>
#include <vector>

class InMemoryNetwork {
public:
    InMemoryNetwork(FakeClock& clock, lon::Ipv4 host);

    lon::SimulatedLonNode& AddNode(const lon::NeuronId& id, lon::Ipv4 ip);
    FakeTransport& HostTransport() { return m_transport; }
    const FakeTransport& HostTransport() const { return m_transport; }
    // While set, nothing reaches the nodes.
    void SetDead(bool dead) { m_dead = dead; }
    // Every nth datagram to the nodes is lost (0: none).
    void LoseEvery(int nth) { m_loseEvery = nth; }
    lon::Milliseconds answerDelay{2};

private:
    void Carry(const FakeTransport::Sent& sent);

    FakeClock& m_clock;
    FakeTransport m_transport;
    std::vector<std::unique_ptr<lon::SimulatedLonNode>> m_nodes;
    bool m_dead = false;
    int m_loseEvery = 0;
    int m_carried = 0;
};
