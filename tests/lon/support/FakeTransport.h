#pragma once
// A transport without a network, on a fake clock: the test sees every datagram sent, answers
// through a responder, and datagrams arrive at the time they are due. Waiting for nothing moves
// the clock by the whole timeout, so a transaction that times out takes no real time.
#include "host/lon/Transport.h"
#include "tests/lon/support/FakeClock.h"

#include <functional>
#include <vector>

class FakeTransport final : public lon::Transport {
public:
    struct Sent {
        lon::Ipv4 to;
        lon::Bytes bytes;
        lon::Milliseconds at;
    };
    // Called for each datagram sent; may Deliver answers.
    using Responder = std::function<void(const Sent& sent)>;

    FakeTransport(FakeClock& clock, lon::Ipv4 local);

    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    // The datagram arrives from port `port` of `from` after `delay`.
    void Deliver(lon::Ipv4 from, lon::Bytes bytes, lon::Milliseconds delay = lon::Milliseconds{0},
                 std::uint16_t port = lon::kPort);
    const std::vector<Sent>& SentDatagrams() const { return m_sent; }

    lon::Ipv4 LocalIp() const override { return m_local; }
    bool Send(lon::Ipv4 to, lon::ByteView bytes) override;
    std::optional<lon::Datagram> Receive(lon::Milliseconds timeout) override;

private:
    struct Arrival {
        lon::Milliseconds due;
        lon::Datagram datagram;
    };

    FakeClock& m_clock;
    lon::Ipv4 m_local;
    Responder m_responder;
    std::vector<Sent> m_sent;
    std::vector<Arrival> m_arrivals; // in order of delivery
};
