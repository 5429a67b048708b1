#include "tests/lon/support/FakeTransport.h"

#include <algorithm>

FakeTransport::FakeTransport(FakeClock& clock, lon::Ipv4 local) : m_clock(clock), m_local(local) {}

void FakeTransport::Deliver(lon::Ipv4 from, lon::Bytes bytes, lon::Milliseconds delay, std::uint16_t port)
{
    m_arrivals.push_back(Arrival{m_clock.Now() + delay, lon::Datagram{from, std::move(bytes), false, port}});
}

bool FakeTransport::Send(lon::Ipv4 to, lon::ByteView bytes)
{
    m_sent.push_back(Sent{to, lon::Bytes(bytes.begin(), bytes.end()), m_clock.Now()});
    if (m_responder)
        m_responder(m_sent.back());
    return true;
}

std::optional<lon::Datagram> FakeTransport::Receive(lon::Milliseconds timeout)
{
    const lon::Milliseconds deadline = m_clock.Now() + timeout;
    auto next = std::min_element(m_arrivals.begin(), m_arrivals.end(),
                                 [](const Arrival& a, const Arrival& b) { return a.due < b.due; });
    if (next == m_arrivals.end() || next->due > deadline) {
        m_clock.AdvanceTo(deadline);
        return std::nullopt;
    }
    m_clock.AdvanceTo(next->due);
    lon::Datagram datagram = std::move(next->datagram);
    m_arrivals.erase(next);
    return datagram;
}
