#pragma once
// Loopback subnets for the tests and benchmarks that use real UDP. Domain 7F 00 00 derives the
// addresses 127.0.S.N of subnet S; every process on the machine shares port 2541 of each address
// and the broadcast group, so a test must be alone on its subnet: a second test, another run of
// the suite (another build folder, another worktree, another user) or a zr3-node someone started
// there would take its addresses or answer its discovery.
//
// A lease takes a block of consecutive free subnets and holds them while it lives:
//   - each subnet S has a lock file /tmp/zr3-loopback-subnets/S.lock (the folder and the files
//     are open to every user, the folder sticky like /tmp); a lease holds an exclusive flock on
//     each file of its block. The kernel drops the lock when the holder ends, however it ends, so
//     a file a crashed run left behind is free to take again.
//   - processes that do not lock (a zr3-node or zr3-host started by hand) are found by binding:
//     a subnet counts as free only when its host, first commissioned and first factory address
//     (127.0.S.1, .10 and .100, port 2541) can be bound by nobody but the lease.
//   - the search starts at a subnet that depends on the process, so that the next test seldom
//     gets the block the last one had.
//
// Leased subnets are kFirstLeased to kLastLeased. The subnets above stay named fixed by code
// the lease does not serve: the benchmarks (bench/: 129, 150 and up with rooms from
// 127.0.160.10, 249-254), and tests written with a fixed subnet of 100 and up.
//
// To move such a test to the lease (a branch that adds a row to the old list of fixed subnets:
// drop the row at merge):
//   - its constant S becomes loopback::OwnSubnet(), the process's subnet, leased at first use
//     and held until the process ends. Every case of a suite runs in that one process, one after
//     the other, so they share it; rows of a table that had S, S + 1, ... take it too.
//   - a case that needs several subnets at once (or whose rows meet each other's leftovers, such
//     as one store for all) holds a SubnetLease of that many, lease[0], lease[1] ...
//   - literal addresses 127.0.S.N in expectations become loopback::Address(subnet, N).
//   - a test that discovers looks only at its own subnet: --ip 127.0.S.0/24, or its own Neuron
//     IDs (they derive from the subnet); service pins of its own devices carry a program ID of
//     its own.
//   - a shell test runs under the program subnet-lease (tests/support/SubnetLeaseMain.cpp),
//     which holds a lease for the command it runs and passes the subnet in ZR3_TEST_SUBNET.
#include <cstdint>
#include <string>
#include <vector>

namespace loopback {

class SubnetLease {
public:
    static constexpr int kFirstLeased = 2;
    static constexpr int kLastLeased = 99;

    // Takes COUNT consecutive free subnets, waiting a while when all are held; throws
    // std::runtime_error, naming the folder, when none could be had.
    explicit SubnetLease(int count = 1);
    ~SubnetLease();
    SubnetLease(SubnetLease&& other) noexcept;
    SubnetLease& operator=(SubnetLease&&) = delete;
    SubnetLease(const SubnetLease&) = delete;
    SubnetLease& operator=(const SubnetLease&) = delete;

    std::uint8_t First() const { return m_first; }
    std::uint8_t operator[](int index) const { return static_cast<std::uint8_t>(m_first + index); }
    int Count() const { return static_cast<int>(m_locks.size()); }

    // Keeps the locks held by a program this process becomes with exec and by its children.
    void HoldAcrossExec() const;

    // The folder of the lock files.
    static std::string Folder();

    // The lease of this process: one subnet, taken at first use and held until the process ends.
    static const SubnetLease& OfThisProcess();

private:
    bool TryBlock(int first, int count);
    void Release();

    std::uint8_t m_first = 0;
    std::vector<int> m_locks; // one open lock file a subnet of the block
};

// This process's own subnet (SubnetLease::OfThisProcess()).
inline std::uint8_t OwnSubnet() { return SubnetLease::OfThisProcess().First(); }

// 127.0.SUBNET.NODE as text.
std::string Address(std::uint8_t subnet, int node);

} // namespace loopback
