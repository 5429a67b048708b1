// The jobs of the network window's refresh: every index once, the round's end once, and the
// indices asked at once on loopback (each job its own connection, from 127.J.S.1 of its
// leased subnet S) but one at a time where the jobs share one connection.
#include "host/session/JobPool.h"
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

const std::uint8_t kSubnet = loopback::OwnSubnet();
// Only a deadlock's way out: a round that works runs through long before.
constexpr auto kFailSafe = std::chrono::seconds(20);

HostLonAddress LoopbackHost()
{
    HostLonAddress host;
    host.subnet = kSubnet;
    return host;
}

// A host that sends from an address other than loopback, so the jobs share one connection.
HostLonAddress SharedHost()
{
    HostLonAddress host;
    host.ip = lon::Ipv4{{192, 0, 2, 1}};
    return host;
}

// Work that records what ran and how many ran at once; the "silent" indices wait until all of
// them are in progress together (as the queries to nodes that do not answer wait out the
// timeout side by side), and until released when held, or the fail-safe ends the wait.
class RoundRecord {
public:
    explicit RoundRecord(std::set<std::size_t> silent = {}, bool held = false)
        : m_silent(std::move(silent)), m_held(held)
    {
    }

    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

    JobPool::Work Work()
    {
        return [this](std::size_t index, const Expected<NetworkConnection*>&) {
            std::unique_lock lock(m_mutex);
            m_done.push_back(index);
            m_inFlight++;
            m_mostAtOnce = std::max(m_mostAtOnce, m_inFlight);
            if (m_silent.count(index)) {
                m_silentInFlight++;
                m_changed.notify_all();
                m_changed.wait_for(lock, kFailSafe, [this] { return m_silentInFlight == m_silent.size() && !m_held; });
                m_silentTogether = m_silentTogether || m_silentInFlight == m_silent.size();
            }
            m_inFlight--;
        };
    }
    JobPool::Done Done()
    {
        return [this] {
            std::lock_guard lock(m_mutex);
            m_rounds++;
            m_changed.notify_all();
        };
    }
    bool WaitForRounds(int rounds)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kFailSafe, [&] { return m_rounds == rounds; });
    }
    std::vector<std::size_t> SortedDone()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::size_t> done = m_done;
        std::sort(done.begin(), done.end());
        return done;
    }
    std::size_t MostAtOnce()
    {
        std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }
    bool SilentTogether()
    {
        std::lock_guard lock(m_mutex);
        return m_silentTogether;
    }

private:
    std::set<std::size_t> m_silent;
    bool m_held;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::size_t> m_done;
    std::size_t m_inFlight = 0;
    std::size_t m_mostAtOnce = 0;
    std::size_t m_silentInFlight = 0;
    bool m_silentTogether = false;
    int m_rounds = 0;
};

std::vector<std::size_t> Indices(std::size_t count)
{
    std::vector<std::size_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = i;
    return indices;
}

TEST(JobPool, AsksTheSilentNodesOfARoundSideBySideAndEndsTheRoundOnce)
{
    JobConnections connections(LoopbackHost());
    JobPool pool(connections, 4);
    RoundRecord record({1, 4, 7});
    ASSERT_TRUE(pool.Start(10, record.Work(), record.Done()));
    ASSERT_TRUE(record.WaitForRounds(1));
    EXPECT_TRUE(record.SilentTogether());
    EXPECT_EQ(record.SortedDone(), Indices(10));
    EXPECT_LE(record.MostAtOnce(), 4u);
}

TEST(JobPool, TakesTurnsOnTheOneConnectionTheJobsShare)
{
    JobConnections connections(SharedHost());
    ASSERT_NE(connections.SharedTurn(), nullptr);
    JobPool pool(connections, 4);
    RoundRecord record;
    ASSERT_TRUE(pool.Start(10, record.Work(), record.Done()));
    ASSERT_TRUE(record.WaitForRounds(1));
    EXPECT_EQ(record.SortedDone(), Indices(10));
    EXPECT_EQ(record.MostAtOnce(), 1u);
}

TEST(JobPool, RefusesARoundWhileOneIsUnderWayAndRunsTheNextAfterIt)
{
    JobConnections connections(LoopbackHost());
    JobPool pool(connections, 2);
    RoundRecord first({0, 1}, true);
    RoundRecord second;
    ASSERT_TRUE(pool.Start(2, first.Work(), first.Done()));
    EXPECT_FALSE(pool.Start(3, second.Work(), second.Done()));
    first.Release();
    ASSERT_TRUE(first.WaitForRounds(1));
    ASSERT_TRUE(pool.Start(3, second.Work(), second.Done()));
    ASSERT_TRUE(second.WaitForRounds(1));
    EXPECT_EQ(second.SortedDone(), Indices(3));
    EXPECT_EQ(first.SortedDone(), Indices(2));
}

TEST(JobPool, EndsARoundOfNoIndicesAtOnce)
{
    JobConnections connections(LoopbackHost());
    JobPool pool(connections, 2);
    RoundRecord record;
    ASSERT_TRUE(pool.Start(0, record.Work(), record.Done()));
    EXPECT_TRUE(record.WaitForRounds(1));
}

} // namespace
