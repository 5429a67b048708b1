// Transactors that share what they learn of their peers' timers, as a command's jobs do, each
// on a fake transport and a fake clock of its own.
#include "host/lon/PeerTimerTable.h"
#include "host/lon/Transactor.h"
#include "tests/lon/support/FakeTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

namespace peer_timer_table_test {
namespace {

using namespace lon;

const Ipv4 kNode{{127, 0, 1, 10}};
const Ipv4 kNeighbour{{127, 0, 1, 11}};      // on kNode's subnet
const Ipv4 kOtherSubnet{{127, 0, 2, 10}};
const Milliseconds kRoundTrip{5};

LsUdpFrame Query(Ipv4 to)
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::SubnetNode;
    frame.subnet = to.octets[2];
    frame.node = to.octets[3];
    frame.apdu = {0x73, 0x01};
    return frame;
}

// One job: a transactor whose peers answer each send after kRoundTrip, but for the sends the
// job is told to lose.
class Job {
public:
    explicit Job(int number) : m_transport(m_clock, Ipv4{{127, static_cast<std::uint8_t>(number), 1, 1}})
    {
        m_transport.SetResponder([this](const FakeTransport::Sent& sent) {
            if (m_lose > 0) {
                --m_lose;
                return;
            }
            LsUdpFrame request = LsUdpFrame::Decode(sent.bytes).value();
            LsUdpFrame reply;
            reply.addressFormat = AddressFormat::SubnetNode;
            reply.pduFormat = PduFormat::Spdu;
            reply.pduType = static_cast<std::uint8_t>(SpduType::Response);
            reply.transactionId = request.transactionId;
            reply.apdu = {0x33, 0x01, 0x07};
            m_transport.Deliver(sent.to, reply.Encode(), kRoundTrip);
        });
    }

    Transactor& Transactions() { return m_transactor; }
    bool Ask(Ipv4 peer) { return m_transactor.Request(peer, Query(peer)).has_value(); }
    // The waits between the sends of one transaction whose first `lost` sends are lost.
    std::vector<long long> WaitsWhenLosing(Ipv4 peer, int lost)
    {
        m_lose = lost;
        const std::size_t before = m_transport.SentDatagrams().size();
        EXPECT_TRUE(Ask(peer));
        const auto& sent = m_transport.SentDatagrams();
        std::vector<long long> waits;
        for (std::size_t i = before + 1; i < sent.size(); ++i)
            waits.push_back((sent[i].at - sent[i - 1].at).count());
        return waits;
    }

private:
    FakeClock m_clock;
    FakeTransport m_transport;
    Transactor m_transactor{m_transport, m_clock, TransactionSettings{Milliseconds{64}, 3}};
    int m_lose = 0;
};

struct Sharing {
    const char* name;
    Ipv4 peer; // what the second job asks, once the first has timed kNode
    bool shared;
    std::vector<long long> waits;
};

void PrintTo(const Sharing& c, std::ostream* out) { *out << c.name; }

class PeerTimerTableSharingTest : public testing::TestWithParam<Sharing> {};

// The first job times kNode; the second job's first transaction to a peer loses two sends.
// Sharing, it repeats to kNode, and to a neighbour not heard from yet, after the shortest timer
// (doubling for the neighbour, which has shown nothing itself); a peer on another subnet, or any
// peer without sharing, after the configured 64 ms, doubled.
TEST_P(PeerTimerTableSharingTest, SecondJobStartsFromWhatTheFirstLearned)
{
    const Sharing& c = GetParam();
    Job first(1);
    Job second(2);
    if (c.shared) {
        auto table = std::make_shared<PeerTimerTable>();
        first.Transactions().SharePeerTimers(table);
        second.Transactions().SharePeerTimers(table);
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(first.Ask(kNode));
    ASSERT_EQ(first.Transactions().LearnedTimer(kNode), kShortestTransmitTimer);

    EXPECT_EQ(second.WaitsWhenLosing(c.peer, 2), c.waits);
    EXPECT_EQ(second.Transactions().LearnedTimer(kNode).has_value(), c.shared);
}

INSTANTIATE_TEST_SUITE_P(, PeerTimerTableSharingTest,
                         testing::Values(Sharing{"SamePeer", kNode, true, {16, 16}},
                                         Sharing{"PeerOnTheSameSubnet", kNeighbour, true, {16, 32}},
                                         Sharing{"PeerOnAnotherSubnet", kOtherSubnet, true, {64, 128}},
                                         Sharing{"SamePeerNotShared", kNode, false, {64, 128}},
                                         Sharing{"NeighbourNotShared", kNeighbour, false, {64, 128}}),
                         [](const testing::TestParamInfo<Sharing>& info) { return info.param.name; });

// A peer that never answers, on a path whose other peers answer quickly, waits no less in all
// than the configured timer gives, so that a peer slower than its path is still heard.
TEST(PeerTimerTableTest, UnansweredPeerOnAQuickPathTakesTheConfiguredTimeout)
{
    PeerTimerTable table;
    const TransactionSettings settings{Milliseconds{64}, 3};
    table.AnsweredFirstSend(kNode, kRoundTrip);
    EXPECT_EQ(table.PathTimer(kNeighbour), kShortestTransmitTimer);
    EXPECT_FALSE(table.PathTimer(kOtherSubnet));
    EXPECT_EQ(table.Timeout(kNeighbour, settings), settings.Timeout());
    EXPECT_EQ(table.WaitAfter(kNeighbour, 0, settings), kShortestTransmitTimer);
    EXPECT_EQ(table.WaitAfter(kOtherSubnet, 0, settings), settings.transmitTimer);
}

// Jobs on threads of their own, all on one table (ThreadSanitizer checks the sharing).
TEST(PeerTimerTableTest, JobsOnManyThreadsShareOneTable)
{
    auto table = std::make_shared<PeerTimerTable>();
    std::vector<std::thread> threads;
    for (int number = 1; number <= 8; ++number)
        threads.emplace_back([table, number] {
            Job job(number);
            job.Transactions().SharePeerTimers(table);
            for (int i = 0; i < 50; ++i) {
                const Ipv4 peer{{127, 0, 1, static_cast<std::uint8_t>(10 + (i + number) % 20)}};
                EXPECT_TRUE(job.Ask(peer));
                job.Transactions().Timeout(peer);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(table->PathTimer(kNode), kShortestTransmitTimer);
    for (int node = 10; node < 30; ++node)
        EXPECT_EQ(table->Learned(Ipv4{{127, 0, 1, static_cast<std::uint8_t>(node)}}), kShortestTransmitTimer) << node;
}

} // namespace
} // namespace peer_timer_table_test
