// The connections of a command's jobs on loopback: what one learns of a node's timer, the
// others start with.
#include "host/lon/JobConnections.h"
#include "tests/lon/support/CommissionedFleet.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <thread>

namespace job_connections_test {
namespace {

// The simulator's nodes, the host address and the node address asked below all take this one
// subnet, so that they meet on the same loopback addresses.
const std::uint8_t kSubnet = loopback::OwnSubnet();

TEST(JobConnectionsOnLoopback, AJobStartsWithTheTimerAnotherJobLearned)
{
    TempFolder folder;
    LoopbackSimulator simulator(RecordCommissionedFleet(folder.File("network.db"), folder.File("state"), kSubnet, 1,
                                                        [](int) { return std::string("room"); }));
    ASSERT_TRUE(simulator.Opened());
    HostLonAddress host;
    host.subnet = kSubnet;
    JobConnections connections(host);
    const auto node = lon::NodeAddress::Derived(host.domain, kSubnet, 10).value();

    // This connection stays lent until the test ends, so the second Lend cannot be given the same
    // one back.
    auto first = connections.Lend();
    ASSERT_TRUE(first) << first.Error();
    lon::NodeStatus status;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ((*first)->Client().QueryStatus(node, status), lon::LonResult::Ok);
    const auto learned = (*first)->Client().LearnedTimer(node.ip);
    ASSERT_TRUE(learned);

    std::optional<lon::Milliseconds> secondJobStartsWith;
    // An ASSERT that fails in here leaves only the lambda. secondJobStartsWith then stays empty,
    // and the comparison after the join fails because learned holds a value.
    std::thread([&] {
        auto second = connections.Lend();
        ASSERT_TRUE(second) << second.Error();
        ASSERT_NE(second->Get(), first->Get()) << "a connection of its own, from 127.1.S.1";
        // Read before the second connection has sent anything, so a timer found here was not
        // measured by it.
        secondJobStartsWith = (*second)->Client().LearnedTimer(node.ip);
    }).join();
    EXPECT_EQ(secondJobStartsWith, learned);
}

} // namespace
} // namespace job_connections_test
