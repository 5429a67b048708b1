#pragma once
// Addresses for the tests that use real UDP on loopback. ctest runs test suites in parallel,
// each in a process of its own, and every process on the machine shares port 2541 of each
// address and the broadcast group; so each test case owns one subnet S of domain 7F 00 00
// (addresses 127.0.S.x) and nobody else uses it:
//
//   200  LoopbackTest.DiscoverFindsNodesByBroadcastAndByAddress
//   201  LoopbackTest.CommissionThenFetchAndUpdate
//   202  LoopbackTest.LossyNetworkReadsTrueValuesAndNeverWritesTwice
//   203  LoopbackTest.StoppedNodeFailsFastAndRecovers
//   204  LoopbackTest.SimulatorKeepsItsCommissioningInTheStateFile
//   205  UdpTransportTest.*
//   207  LoopbackTest.StateFileThatIsNotOursIsRefused (a file name only)
//   208  LoopbackTest.SlowNetworkAnswersEachTransactionOnce
//   206  LoopbackTest.NodeThatMovesLeavesNothingBoundBehind
//   209  LoopbackTest.StateFileAddressThatCannotBeHadIsNamedWithItsLineAndResetForgetsIt
//   210  LoopbackTest.SimulatorServesAllItsNodesFromOneThread
//   211  LoopbackTest.AuthenticatedUpdatesThroughLossAreWrittenOnlyWithTheRightKey
//   212  LoopbackUdpTransportTest.ABurstOfAThousandAnswersIsKeptWhole
//   190  HostOnLoopback.NvListsTheNodesNvsAndTakesTheirNames (tests/lon/LonStoreSubnets.h)
//   213  SharedAddressTest.GuestSendsThroughTheOwnerWhileTheOwnerWorks
//   214  SharedAddressTest.GuestOfAnOwnerThatEndsTakesTheAddressOverOrSaysToRunAgain
//   215  SharedAddressTest.WithoutARuntimeFolderTheAddressIsInUse
//   216  SharedAddressTest.TheSocketsFolderIsTheUsersAlone
//   123  SharedAddressTest.OwnerHearsEveryDatagramOnceAndInOrderWhileGuestsComeAndGo
//        (from the block of tests/lon/LonStoreSubnets.h)
//   217-219  free for the protocol library's tests
//   220-249  the network store's and zr3-host's tests (tests/lon/LonStoreSubnets.h)
//   250  the LON/IP benchmark (bench/LonBench.cpp)
//   251  the profile benchmark (bench/ProfileBench.cpp; its extra jobs send from 127.J.251.1)
//   252  the profile benchmark at 30 % loss (bench/ProfileBench.cpp; 127.J.252.1 likewise)
//   253  the commissioning benchmark (bench/NetworkCommandBench.cpp)
//   254  the host of the discovery benchmark (bench/NetworkCommandBench.cpp; its 1,000 nodes are
//        at 127.3.K.100-199, K = 0 to 9, which no subnet derives)
//   (the simulator's idle benchmark serves 1,000 nodes at 127.2.K.100-199, K = 0 to 9, which
//   no subnet derives: bench/SimulatorBench.cpp)
//
// Within a subnet: the host is node 1 (127.0.S.1), simulated nodes start unconfigured at
// 127.0.S.100 and up, and are commissioned to nodes 10 and up (127.0.S.10 ...).
// Broadcasts reach every process, so a test that discovers must look for its own nodes among
// the answers, not expect only them.
#include "host/lon/LonTypes.h"

#include <cstdint>

namespace loopback {

inline lon::Ipv4 Host(std::uint8_t subnet) { return lon::Ipv4{{127, 0, subnet, 1}}; }

inline lon::Ipv4 Factory(std::uint8_t subnet, int index = 0)
{
    return lon::Ipv4{{127, 0, subnet, static_cast<std::uint8_t>(100 + index)}};
}

inline lon::LonAddress HostAddress(std::uint8_t subnet) { return lon::LonAddress{lon::Domain::Loopback(), subnet, 1}; }

} // namespace loopback
