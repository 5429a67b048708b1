#include "host/lon/Transactor.h"

namespace lon {

Transactor::Transactor(Transport& transport, const Clock& clock, TransactionSettings settings, std::uint32_t idSeed)
    : m_transport(transport), m_clock(clock), m_settings(settings), m_ids(idSeed)
{
}

std::optional<LsUdpFrame> Transactor::Request(Ipv4 to, LsUdpFrame frame)
{
    Pending pending = Start(to, std::move(frame), PduFormat::Spdu, static_cast<std::uint8_t>(SpduType::Request));
    return Await(pending, Expect::Response);
}

bool Transactor::SendAcknowledged(Ipv4 to, LsUdpFrame frame)
{
    Pending pending = Start(to, std::move(frame), PduFormat::Tpdu, static_cast<std::uint8_t>(TpduType::Acknowledged));
    return Await(pending, Expect::Acknowledgement).has_value();
}

bool Transactor::SendUnacknowledged(Ipv4 to, LsUdpFrame frame)
{
    frame.pduFormat = PduFormat::Apdu;
    frame.pduType = 0;
    frame.transactionId = 0;
    frame.source = m_source;
    Bytes datagram = frame.Encode();
    m_lastSendFailed = !m_transport.Send(to, datagram);
    return !m_lastSendFailed;
}

void Transactor::Collect(Ipv4 to, LsUdpFrame frame, Milliseconds window, const Collector& collector)
{
    Pending pending = Start(to, std::move(frame), PduFormat::Spdu, static_cast<std::uint8_t>(SpduType::Request));
    const Milliseconds end = pending.started + window;
    int attempt = 0;
    m_lastSendFailed = true;
    while (m_clock.Now() < end) {
        Milliseconds next = end;
        if (attempt <= m_settings.retries) {
            ++attempt;
            Report(attempt == 1 ? LonEvent::Kind::Transaction : LonEvent::Kind::Retry, pending, attempt);
            if (m_transport.Send(to, pending.datagram))
                m_lastSendFailed = false;
            next = std::min(end, m_clock.Now() + m_settings.transmitTimer);
        }
        while (auto received = ReceiveUntil(next)) {
            if (IsAnswer(pending, Expect::Response, received->first, received->second))
                collector(received->first, received->second);
            else
                Pass(received->first, received->second);
        }
    }
}

void Transactor::Listen(Milliseconds duration)
{
    const Milliseconds end = m_clock.Now() + duration;
    while (auto received = ReceiveUntil(end))
        Pass(received->first, received->second);
}

Transactor::Pending Transactor::Start(Ipv4 to, LsUdpFrame frame, PduFormat format, std::uint8_t type)
{
    Destination destination{
        to, static_cast<std::uint8_t>(frame.addressFormat), frame.subnet, frame.node, frame.group, frame.neuronId};
    frame.pduFormat = format;
    frame.pduType = type;
    frame.transactionId = m_ids.Next(destination);
    frame.source = m_source;
    Pending pending{to, std::move(frame), {}, m_clock.Now()};
    pending.datagram = pending.frame.Encode();
    return pending;
}

std::optional<LsUdpFrame> Transactor::Await(Pending& pending, Expect expect)
{
    m_lastSendFailed = true;
    for (int attempt = 1; attempt <= m_settings.retries + 1; ++attempt) {
        Report(attempt == 1 ? LonEvent::Kind::Transaction : LonEvent::Kind::Retry, pending, attempt);
        if (m_transport.Send(pending.to, pending.datagram))
            m_lastSendFailed = false;
        const Milliseconds deadline = m_clock.Now() + m_settings.transmitTimer;
        while (auto received = ReceiveUntil(deadline, true)) {
            if (IsAnswer(pending, expect, received->first, received->second)) {
                Report(LonEvent::Kind::Completed, pending, attempt);
                return std::move(received->first);
            }
            Pass(received->first, received->second);
        }
    }
    Report(LonEvent::Kind::Timeout, pending, m_settings.retries + 1);
    return std::nullopt;
}

bool Transactor::IsAnswer(const Pending& pending, Expect expect, const LsUdpFrame& frame, Ipv4 from) const
{
    bool kind = expect == Expect::Response ? frame.IsSpdu(SpduType::Response) : frame.IsTpdu(TpduType::Acknowledgement);
    if (!kind || frame.transactionId != pending.frame.transactionId)
        return false;
    const LsUdpFrame& sent = pending.frame;
    if (sent.addressFormat != AddressFormat::SubnetNode && sent.addressFormat != AddressFormat::ExplicitSubnetNode)
        return true;
    if (from == pending.to)
        return true;
    return frame.source && frame.source->subnet == sent.subnet && frame.source->node == sent.node;
}

std::optional<std::pair<LsUdpFrame, Ipv4>> Transactor::ReceiveUntil(Milliseconds deadline, bool answersOnly)
{
    for (;;) {
        const Milliseconds now = m_clock.Now();
        if (now >= deadline)
            return std::nullopt;
        std::optional<Datagram> datagram =
            answersOnly ? m_transport.ReceiveAnswer(deadline - now) : m_transport.Receive(deadline - now);
        if (!datagram)
            continue;
        std::optional<LsUdpFrame> frame = LsUdpFrame::Decode(datagram->bytes);
        if (!frame) {
            Drop(datagram->from);
            continue;
        }
        return std::make_pair(std::move(*frame), datagram->from);
    }
}

void Transactor::Pass(const LsUdpFrame& frame, Ipv4 from)
{
    if (m_listener)
        m_listener(frame, from);
    else
        Drop(from);
}

void Transactor::Drop(Ipv4 from)
{
    ++m_dropped;
    if (m_observer) {
        LonEvent event;
        event.kind = LonEvent::Kind::Dropped;
        event.peer = from;
        m_observer->OnLonEvent(event);
    }
}

void Transactor::Report(LonEvent::Kind kind, const Pending& pending, int attempt) const
{
    if (!m_observer)
        return;
    LonEvent event;
    event.kind = kind;
    event.peer = pending.to;
    event.transactionId = static_cast<std::uint8_t>(pending.frame.transactionId);
    event.code = pending.frame.apdu.empty() ? 0 : pending.frame.apdu[0];
    event.attempt = attempt;
    event.elapsed = m_clock.Now() - pending.started;
    m_observer->OnLonEvent(event);
}

} // namespace lon
