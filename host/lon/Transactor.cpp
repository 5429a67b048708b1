#include "host/lon/Transactor.h"

#include "host/lon/LonMessages.h"

namespace lon {

Transactor::Transactor(Transport& transport, const Clock& clock, TransactionSettings settings, std::uint32_t idSeed)
    : m_transport(transport), m_clock(clock), m_settings(settings), m_ids(idSeed)
{
}

std::optional<LsUdpFrame> Transactor::Request(Ipv4 to, LsUdpFrame frame, const ResponseCheck& check)
{
    Pending pending = Start(to, std::move(frame), PduFormat::Spdu, static_cast<std::uint8_t>(SpduType::Request));
    pending.check = check;
    return Await(pending, Expect::Response);
}

bool Transactor::SendAcknowledged(Ipv4 to, LsUdpFrame frame, const std::optional<AuthKey>& key)
{
    frame.authenticated = key.has_value();
    Pending pending = Start(to, std::move(frame), PduFormat::Tpdu, static_cast<std::uint8_t>(TpduType::Acknowledged));
    pending.key = key;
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
    while (m_clock.Now() < end && !m_transport.Lost()) {
        Milliseconds next = end;
        if (attempt <= m_settings.retries) {
            Report(attempt == 0 ? LonEvent::Kind::Transaction : LonEvent::Kind::Retry, pending, attempt + 1);
            if (m_transport.Send(to, pending.datagram))
                m_lastSendFailed = false;
            next = std::min(end, m_clock.Now() + m_settings.WaitAfter(attempt));
            ++attempt;
        }
        while (auto received = ReceiveUntil(next)) {
            if (IsAnswer(pending, Expect::Response, *received))
                collector(received->frame, received->from);
            else
                Pass(*received);
        }
    }
}

void Transactor::Listen(Milliseconds duration, const std::function<bool()>& stop)
{
    const Milliseconds end = m_clock.Now() + duration;
    while (auto received = ReceiveUntil(end)) {
        Pass(*received);
        if (stop && stop())
            return;
    }
}

Transactor::Pending Transactor::Start(Ipv4 to, LsUdpFrame frame, PduFormat format, std::uint8_t type)
{
    frame.pduFormat = format;
    frame.pduType = type;
    const std::optional<std::uint8_t> lent = m_transport.NextTransactionId(to);
    frame.transactionId = lent ? *lent : m_ids.Next(to);
    frame.source = m_source;
    Pending pending{to, std::move(frame), {}, m_clock.Now(), nullptr, std::nullopt};
    pending.datagram = pending.frame.Encode();
    return pending;
}

std::optional<LsUdpFrame> Transactor::Await(Pending& pending, Expect expect)
{
    const Milliseconds firstSent = m_clock.Now();
    m_lastSendFailed = true;
    for (int attempt = 0; attempt <= m_settings.retries && !m_transport.Lost(); ++attempt) {
        Report(attempt == 0 ? LonEvent::Kind::Transaction : LonEvent::Kind::Retry, pending, attempt + 1);
        const Milliseconds sent = m_clock.Now();
        if (m_transport.Send(pending.to, pending.datagram))
            m_lastSendFailed = false;
        const Milliseconds wait = WaitAfter(pending, attempt);
        while (auto received = ReceiveUntil(sent + wait, true)) {
            if (IsAnswer(pending, expect, *received)) {
                Learn(pending, attempt, m_clock.Now() - firstSent, m_clock.Now() - sent);
                Report(LonEvent::Kind::Completed, pending, attempt + 1);
                return std::move(received->frame);
            }
            if (IsChallenge(pending, *received)) {
                AnswerChallenge(pending, received->frame, attempt + 1);
                pending.challenged = true;
                continue;
            }
            Pass(*received);
        }
    }
    Learn(pending, std::nullopt, m_clock.Now() - firstSent, Milliseconds{0});
    Report(LonEvent::Kind::Timeout, pending, m_settings.retries + 1);
    return std::nullopt;
}

Milliseconds Transactor::WaitAfter(const Pending& pending, int attempt) const
{
    if (pending.to.IsMulticast())
        return m_settings.WaitAfter(attempt);
    return m_timers->WaitAfter(pending.to, attempt, m_settings);
}

void Transactor::Learn(const Pending& pending, std::optional<int> answeredAttempt, Milliseconds sinceFirstSend,
                       Milliseconds roundTrip)
{
    if (pending.to.IsMulticast())
        return;
    if (!answeredAttempt)
        m_timers->Unanswered(pending.to);
    // A challenge costs a round trip of its own: such an answer times nothing.
    else if (*answeredAttempt == 0 && !pending.challenged)
        m_timers->AnsweredFirstSend(pending.to, roundTrip);
    else
        m_timers->AnsweredAfterRepeats(pending.to, sinceFirstSend);
}

Milliseconds Transactor::Timeout(Ipv4 peer) const
{
    if (peer.IsMulticast())
        return m_settings.Timeout();
    return m_timers->Timeout(peer, m_settings);
}

std::optional<Milliseconds> Transactor::LearnedTimer(Ipv4 peer) const { return m_timers->Learned(peer); }

// Port 2541 of the address the message went to (any address for a group), and no other
// domain or node in the source address the packet carries.
bool Transactor::FromPeer(const Pending& pending, const Received& received) const
{
    if (!pending.to.IsMulticast() && (received.from != pending.to || received.fromPort != kPort))
        return false;
    const std::optional<SourceAddress>& source = received.frame.source;
    if (!source)
        return true;
    if (source->domain && m_domain && *source->domain != *m_domain)
        return false;
    const LsUdpFrame& sent = pending.frame;
    if (sent.addressFormat == AddressFormat::SubnetNode || sent.addressFormat == AddressFormat::ExplicitSubnetNode)
        return source->subnet == sent.subnet && source->node == sent.node;
    return true;
}

bool Transactor::IsAnswer(const Pending& pending, Expect expect, const Received& received) const
{
    const LsUdpFrame& frame = received.frame;
    bool kind = expect == Expect::Response ? frame.IsSpdu(SpduType::Response) : frame.IsTpdu(TpduType::Acknowledgement);
    if (!kind || frame.transactionId != pending.frame.transactionId || !FromPeer(pending, received))
        return false;
    if (expect == Expect::Acknowledgement)
        return true;
    const std::uint8_t code = pending.frame.apdu.empty() ? 0 : pending.frame.apdu[0];
    if (!IsSuccess(frame.apdu, code) && !IsFailure(frame.apdu, code))
        return false;
    return !pending.check || !IsSuccess(frame.apdu, code) || pending.check(frame.apdu);
}

bool Transactor::IsChallenge(const Pending& pending, const Received& received) const
{
    const LsUdpFrame& frame = received.frame;
    return pending.key && frame.IsAuth(AuthType::Challenge) && frame.transactionId == pending.frame.transactionId &&
        frame.authAddressing == AuthAddressingOf(pending.frame.addressFormat) && FromPeer(pending, received);
}

void Transactor::AnswerChallenge(const Pending& pending, const LsUdpFrame& challenge, int attempt)
{
    Challenge bytes{};
    std::copy_n(challenge.apdu.begin(), bytes.size(), bytes.begin());
    const Challenge reply = ChallengeReply(bytes, pending.frame.apdu, *pending.key);
    LsUdpFrame frame = pending.frame;
    frame.pduFormat = PduFormat::AuthPdu;
    frame.pduType = static_cast<std::uint8_t>(AuthType::Reply);
    frame.authenticated = false;
    frame.authAddressing = challenge.authAddressing;
    frame.apdu.assign(reply.begin(), reply.end());
    if (challenge.authAddressing == AuthAddressing::Group)
        frame.apdu.push_back(challenge.apdu.back());
    m_transport.Send(pending.to, frame.Encode());
    Report(LonEvent::Kind::Challenged, pending, attempt);
}

std::optional<Transactor::Received> Transactor::ReceiveUntil(Milliseconds deadline, bool answersOnly)
{
    for (;;) {
        const Milliseconds now = m_clock.Now();
        if (now >= deadline || m_transport.Lost())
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
        return Received{std::move(*frame), datagram->from, datagram->fromPort};
    }
}

void Transactor::Pass(const Received& received)
{
    if (m_listener)
        m_listener(received.frame, received.from);
    else
        Drop(received.from);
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
