// Loopback subnets leased by lock files: leases held at once, in one process or many, never
// share a subnet, and every user can take a subnet whoever made its lock file.
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(SubnetLease, LeasesHeldAtOnceNeverShareASubnet)
{
    // Enough leases that, were the locks not exclusive, two would all but surely meet.
    constexpr int kSingles = 40;
    const loopback::SubnetLease block(3);
    std::vector<loopback::SubnetLease> singles;
    for (int i = 0; i < kSingles; ++i)
        singles.emplace_back(1);

    std::set<int> held;
    for (int i = 0; i < block.Count(); ++i) {
        EXPECT_EQ(block[i], block.First() + i) << "a block is consecutive";
        held.insert(block[i]);
    }
    for (const auto& single : singles)
        held.insert(single.First());
    held.insert(loopback::OwnSubnet());
    EXPECT_EQ(held.size(), static_cast<std::size_t>(block.Count() + kSingles + 1));
    for (const int subnet : held) {
        EXPECT_GE(subnet, loopback::SubnetLease::kFirstLeased);
        EXPECT_LE(subnet, loopback::SubnetLease::kLastLeased);
    }

    EXPECT_EQ(ModeOf(loopback::SubnetLease::Folder()), 01777u);
    EXPECT_EQ(ModeOf(loopback::SubnetLease::Folder() + "/" + std::to_string(block.First()) + ".lock"), 0666u);
}

TEST(SubnetLease, ADroppedLeaseFreesItsSubnets)
{
    // More leases, one after another, than there are subnets: were a lock kept past its lease,
    // the subnets would run out.
    constexpr int kPool = loopback::SubnetLease::kLastLeased - loopback::SubnetLease::kFirstLeased + 1;
    for (int i = 0; i < 2 * kPool; ++i) {
        const loopback::SubnetLease lease(2);
        ASSERT_EQ(lease.Count(), 2);
    }
}

} // namespace
