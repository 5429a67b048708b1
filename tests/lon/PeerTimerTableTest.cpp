// Transactors that share what they learn of their peers' timers, as a command's jobs do, each
// on a fake transport and a fake clock of its own.
#include "host/lon/PeerTimerTable.h"
#include "host/lon/Transactor.h"
#include "tests/lon/support/FakeTransport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

namespace peer_timer_table_test {
namespace {

using namespace lon;

const Ipv4 kNode{{127, 0, 1, 10}};
const Ipv4 kNeighbour{{127, 0, 1, 11}}; // on kNode's subnet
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
            const auto slow = m_roundTrips.find(sent.to);
            m_transport.Deliver(sent.to, reply.Encode(), slow == m_roundTrips.end() ? kRoundTrip : slow->second);
        });
    }

    void SetRoundTrip(Ipv4 peer, Milliseconds roundTrip) { m_roundTrips[peer] = roundTrip; }
    std::size_t Sends() const { return m_transport.SentDatagrams().size(); }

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
    std::map<Ipv4, Milliseconds> m_roundTrips; // kRoundTrip for the others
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
// Sharing, it repeats to kNode, and to a neighbour not heard from yet, after the shortest timer;
// a peer on another subnet, or any peer without sharing, after the configured 64 ms, doubled.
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
                                         Sharing{"PeerOnTheSameSubnet", kNeighbour, true, {16, 16}},
                                         Sharing{"PeerOnAnotherSubnet", kOtherSubnet, true, {64, 128}},
                                         Sharing{"SamePeerNotShared", kNode, false, {64, 128}},
                                         Sharing{"NeighbourNotShared", kNeighbour, false, {64, 128}}),
                         [](const testing::TestParamInfo<Sharing>& info) { return info.param.name; });

// A peer that never answers, on a path whose other peers answer quickly: its first two
// transactions end after four sends at the path's timer, the next ones take the configured
// timeout; a peer elsewhere takes that from the start.
TEST(PeerTimerTableTest, SilentPeerOnAQuickPathTakesTheConfiguredTimeoutFromItsThirdTransaction)
{
    PeerTimerTable table;
    const TransactionSettings settings{Milliseconds{64}, 3};
    table.AnsweredFirstSend(kNode, kRoundTrip);
    EXPECT_EQ(table.PathTimer(kNeighbour), kShortestTransmitTimer);
    EXPECT_FALSE(table.PathTimer(kOtherSubnet));
    EXPECT_EQ(table.Timeout(kOtherSubnet, settings), settings.Timeout());
    std::vector<long long> timeouts;
    for (int i = 0; i < 4; ++i) {
        timeouts.push_back(table.Timeout(kNeighbour, settings).count());
        table.Unanswered(kNeighbour);
    }
    EXPECT_EQ(timeouts, (std::vector<long long>{64, 64, 960, 960}));
}

// A node 700 ms away beside quick ones is slow, not dead: once two transactions at the path's
// timer went unanswered, the next waits long enough, and from then on it is timed by its own
// answers, each transaction answered on its first send.
TEST(PeerTimerTableTest, SlowPeerOnAQuickPathIsHeardAndTimedItself)
{
    Job job(1);
    job.SetRoundTrip(kNeighbour, Milliseconds{700});
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(job.Ask(kNode));
    EXPECT_FALSE(job.Ask(kNeighbour));
    EXPECT_FALSE(job.Ask(kNeighbour));
    EXPECT_TRUE(job.Ask(kNeighbour));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(job.Ask(kNeighbour));
    const std::size_t before = job.Sends();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(job.Ask(kNeighbour));
    EXPECT_EQ(job.Sends() - before, 3u) << "each answered on its first send";
    EXPECT_GE(job.Transactions().LearnedTimer(kNeighbour), Milliseconds{700});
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
