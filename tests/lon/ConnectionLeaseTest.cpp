// The connections JobConnections lends on loopback (127.J.S.1 of the subnet S it leases):
// leases held at once send from addresses of their own, the first from the host's; a lease that
// ends gives its connection back for the next, once, however often it was moved.
#include "host/lon/JobConnections.h"
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

HostLonAddress LeaseHost()
{
    HostLonAddress host;
    host.subnet = loopback::OwnSubnet();
    return host;
}

ConnectionLease Lent(JobConnections& connections)
{
    auto lent = connections.Lend();
    EXPECT_TRUE(lent) << (lent ? std::string() : lent.Error());
    return lent ? std::move(*lent) : ConnectionLease();
}

TEST(ConnectionLease, LeasesHeldAtOnceSendFromAddressesOfTheirOwnTheFirstFromTheHosts)
{
    JobConnections connections(LeaseHost());
    std::vector<ConnectionLease> held;
    std::set<std::string> addresses;
    for (int i = 0; i < 3; ++i) {
        held.push_back(Lent(connections));
        ASSERT_TRUE(held.back());
        addresses.insert(held.back()->Host().SendingIp()->Text());
    }
    EXPECT_EQ(held.front()->Host().SendingIp()->Text(), LeaseHost().SendingIp()->Text());
    EXPECT_EQ(addresses.size(), 3u);
}

TEST(ConnectionLease, AnEndedLeaseGivesItsConnectionBackOnceHoweverOftenMoved)
{
    JobConnections connections(LeaseHost());
    ConnectionLease first = Lent(connections);
    NetworkConnection* given = first.Get();
    ConnectionLease moved = std::move(first);
    ConnectionLease movedAgain;
    movedAgain = std::move(moved);
    EXPECT_FALSE(first);
    EXPECT_FALSE(moved);
    movedAgain.GiveBack();
    movedAgain.GiveBack();

    ConnectionLease again = Lent(connections);
    ConnectionLease another = Lent(connections);
    EXPECT_EQ(again.Get(), given) << "the connection given back is lent again";
    EXPECT_NE(another.Get(), given) << "given back once, lent once";
}

} // namespace
