#pragma once
// A room controller that is not exact in what it answers: a simulated room, commissioned to
// subnet/node of the loopback domain, served from a thread of its own at its derived address,
// whose every answer passes through the test's rewrite before it goes out (a device in the
// field that pads its NV values, say). The rewrite runs on the serving thread only.
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/SimulatedLonNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class RewritingRoom {
public:
    // Changes the answer in place, or leaves it as the room gave it.
    using Rewrite = std::function<void(lon::LsUdpFrame& answer)>;

    RewritingRoom(const lon::NeuronId& id, std::uint8_t subnet, std::uint8_t node, Rewrite rewrite)
        : m_rewrite(std::move(rewrite)), m_room(id, lon::Ipv4{{127, 0, subnet, 100}}),
          m_transport(Commissioned(m_room, subnet, node), lon::UdpTransport::Options{false})
    {
        EXPECT_TRUE(m_transport.Ready()) << m_transport.Error();
        m_room.SetCurrentIp(m_transport.LocalIp());
        m_thread = std::thread([this] { Serve(); });
    }
    ~RewritingRoom()
    {
        m_stop = true;
        m_thread.join();
    }
    RewritingRoom(const RewritingRoom&) = delete;
    RewritingRoom& operator=(const RewritingRoom&) = delete;

    // A rewrite that appends extra to every answer to an NV fetch after the first good ones.
    static Rewrite LongerFetchAnswers(int good, std::uint8_t extra = 0x77)
    {
        return [good, extra, answered = 0](lon::LsUdpFrame& answer) mutable {
            if (answer.apdu.empty() || answer.apdu.front() != lon::Code::Success(lon::Code::NvFetch))
                return;
            if (++answered > good)
                answer.apdu.push_back(extra);
        };
    }

private:
    static lon::Ipv4 Commissioned(lon::SimulatedLonNode& room, std::uint8_t subnet, std::uint8_t node)
    {
        room.Restore({lon::LonAddress{lon::Domain::Loopback(), subnet, node}, true, std::nullopt});
        return room.WantedIp();
    }

    void Serve()
    {
        while (!m_stop) {
            const auto datagram = m_transport.Receive(lon::Milliseconds{20});
            const auto frame = datagram ? lon::LsUdpFrame::Decode(datagram->bytes) : std::nullopt;
            const auto answer =
                frame ? m_room.Handle(*frame, datagram->from, datagram->viaGroup, m_clock.Now()) : std::nullopt;
            auto decoded = answer ? lon::LsUdpFrame::Decode(*answer) : std::nullopt;
            if (!decoded)
                continue;
            m_rewrite(*decoded);
            m_transport.Send(datagram->from, decoded->Encode());
        }
    }

    Rewrite m_rewrite;
    lon::SimulatedLonNode m_room;
    lon::SteadyClock m_clock;
    lon::UdpTransport m_transport;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
