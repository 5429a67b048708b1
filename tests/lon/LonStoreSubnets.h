#pragma once
// Loopback subnets of the network-store and zr3-host tests (127.0.S.x of domain 7F 00 00).
// ctest runs the suites in parallel, each in a process of its own, so each case owns its
// subnet; the protocol library's tests keep 200-219 and 250 (tests/lon/support/LoopbackNetwork.h).
//
//   100-102  HostOnLoopbackForgedPin.NeverGetsTheDomainsKey (one a row; the forger at 127.0.S.200)
//   140      OutsideText.* (one case at a time, in one process)
//   141      OutsideTextInJson.* (the same)
//   170-175  the listings' output compared before and after a change, run by hand (zr3-node
//            --count 3 at 127.0.170.100, commissioned at .10 to .12; 171-175 kept for it)
//   176      ConnectionLease.* (tests/lon; its leases send from 127.J.176.1, nothing answers)
//   177      NetworkSessionTest.ReportsEveryNodesStateAndThenTheRoundsEnd (tests/session; its
//            workers send from 127.J.177.1, J = 0 to 5)
//   178      NetworkSessionTest.WinksANodeAndSaysWhatCameOfIt (the same)
//   179      NetworkSessionTest.DiscoversTheUnconfiguredDevicesOnItsSubnet and
//            NetworkSessionTest.EndingDuringARound... (one case at a time, in one process)
//   180-182  HostOnLoopbackAuthentication.WritesNeedTheNodesKey (one a row)
//   183      HostOnLoopbackAuthentication.PushAndCommissionGiveNodesTheHostsKey
//   184      HostOnLoopback.ServicePinsCommissionEachDeviceUnderTheNameOfItsTurn
//   185      HostOnLoopback.ServicePinsThatAreNotTakenAreSaidToBeHeard
//   186      HostOnLoopback.PlanWithJobsGivesEachDeviceAnAddressOfItsOwn
//            (its extra jobs send from 127.J.186.1, J = 1 to 3, which no subnet derives)
//   187      NetworkWindowOnLoopback.* (tests/qt; one case at a time, in one process; its
//            workers and the dialogs it lends connections send from 127.J.187.1, J = 0 to 5)
//   188      JobPool.* (tests/profile; its jobs send from 127.J.188.1, J = 0 to 3, nothing answers)
//   189      NetworkWindowOverX.* (tests/xwindow; one case at a time, in one process; a zr3-node
//            of its own per node)
//   191      NetworkWindowOverXTenRooms.* (tests/xwindow; zr3-node --count 7 at .100 and
//            --count 3 at .120)
//   188      JobPool.* (tests/session; its jobs send from 127.J.188.1, J = 0 to 3, nothing answers)
//   189      scripts/window-test.sh's network window (a zr3-node of its own per node)
//   191      scripts/window-test.sh's ten rooms (zr3-node --count 7 at .100 and --count 3 at .120)
//   192      HostOnLoopback.SecondProcessSendsThroughTheOneThatHoldsTheAddress
//   193      NvDialogOnLoopback.ListsFetchesAndUpdatesAsTheCommandDoesWithTheSameWriteLog (tests/window)
//   194      NvDialogOnLoopback.SaysWhatTheCommandSays (tests/window)
//   195      ProfileDialogsOnLoopback.* (tests/window)
//   196      bash_completion (tests/host/completion-test.sh, a zr3-node of its own)
//   197      free
//   198      HostOnLoopback.PlanWithProblemsIsRefusedWholeBeforeAnyDeviceChanges
//   199      HostOnLoopback.PlanCommissionsEveryRowAndASecondRunFindsThemDone
//   220-226  SheetOverLon.* (one a page, in the table's order)
//   227      HostOnLoopback.DiscoverListsTheNodeAndItsPlugIn
//   228      HostOnLoopback.CommissionThenNodesNvAndWink
//   229      HostOnLoopback.RefusesTheAddressOrNameInUseAndChangesNothing
//   230      HostOnLoopback.NodeThatDoesNotAnswer
//   231      HostRefuses.*, HostOnLoopbackNvArgument.* (the store's host address only)
//   232      HostRunsOnNode.RunRefusesNodeCommandsBeforeTouchingTheNode
//   233      HostRunsOnNode.RunShowsThePagesWithTheStoresNameAndTracesTheBackend
//   234-236  HostOnLoopbackNv.* (one a row)
//   237      HostOnLoopback.NodeThatReportsFailuresButAnswersAtItsNewAddressIsCommissionedWithAWarning
//   238      HostOnLoopback.NodeThatDoesNotMoveToItsNewAddressIsRecordedAsUnconfirmed
//   239      HostOnLoopback.WithoutMulticastOnlyBroadcastDiscoveryIsRefused
//   240      FleetOverLon.ApplyWithEightJobsBringsALossyFleetToTheProfile (tests/profile)
//   241      FleetOverLon.AnInterruptedApplyResumesWithoutTouchingTheNodesDone (tests/profile)
//   245-246  HostOnLoopbackSlow.NodeIsSlowNotDead (300 ms, 700 ms)
//            (their extra jobs send from 127.J.S.1, J = 1 to 7, which no subnet derives)
//   242      NodeCommissionerOnLoopback.LossNeverStrandsANodeNorGivesTwoNodesOneAddress
//   243-244  NodeCommissionerKeptAddress.* (one a row)
//   247      HostOnLoopback.RunOnANodeThatDoesNotAnswerSaysSoAndFails (no node answers there)
//   248      HostOnLoopback.NodeThatRefusesItsAddressIsNotRecorded
//   190      HostOnLoopback.NvListsTheNodesNvsAndTakesTheirNames
//   130      HostOnLoopback.EveryCommandThatReadsRefusesAnAnswerLongerThanTheNv
//   150      HostOnLoopback.TwoCommissionsAtOnceGiveEachNodeAnAddressOfItsOwn
//   151-157  HostOnLoopbackRecorded.* (one a row)
//   158      NodeCommissionerOnLoopback.TwoCommissionsPlannedAtOnceGetAddressesOfTheirOwn
//   159      HostOnLoopback.FreeAddressOfANodeThatRefusesItGoesBack
//   110-115  HostOnAFullDisk.* (one a row)
//   120-121  FleetOverLon.ApplyThroughAnOwnerThatEndsCarriesOnOrStopsWithoutFailingNodesItDidNotTry
//            (one a row; tests/profile)
//   122      FleetOverLon.ApplyWhoseJobAddressIsTakenSendsFromAnotherAndSaysSoOnce (tests/profile;
//            its jobs send from 127.J.122.1, J = 0 to 3, and the test holds 127.2.122.1)
//   123      SharedAddressTest.OwnerHearsEveryDatagramOnceAndInOrderWhileGuestsComeAndGo (tests/lon)
//   129      the benchmark of an NV fetch through a command's connection (bench/CommandPathBench.cpp)
//   168      JobConnectionsOnLoopback.* (its second job sends from 127.1.168.1)
//   (HostRefuses.*, HostRefusesForeignStore.*, HostOnLoopbackNvArgument.* and
//   HostOnLoopback.NvNamesAndTheListNeedTheNodesPlugIn stop before they open a
//   socket)
//
// Within a subnet, as there: the host is node 1, simulated nodes start unconfigured at
// 127.0.S.100 and up and are commissioned to nodes 10 and up.
#include <cstdint>

namespace lonstore {

inline constexpr std::uint8_t kForgedPinFirstSubnet = 100;
inline constexpr std::uint8_t kOutsideTextSubnet = 140;
inline constexpr std::uint8_t kOutsideTextJsonSubnet = 141;
inline constexpr std::uint8_t kAuthFirstSubnet = 180;
inline constexpr std::uint8_t kServicePinSubnet = 184;
inline constexpr std::uint8_t kPinNotTakenSubnet = 185;
inline constexpr std::uint8_t kPlanRefusedSubnet = 198;
inline constexpr std::uint8_t kPlanSubnet = 199;
inline constexpr std::uint8_t kPlanJobsSubnet = 186;
inline constexpr std::uint8_t kSheetFirstSubnet = 220;
inline constexpr std::uint8_t kDiscoverSubnet = 227;
inline constexpr std::uint8_t kCommissionSubnet = 228;
inline constexpr std::uint8_t kInUseSubnet = 229;
inline constexpr std::uint8_t kSilentSubnet = 230;
inline constexpr std::uint8_t kUnknownNameSubnet = 231;
inline constexpr std::uint8_t kNodeCommandSubnet = 232;
inline constexpr std::uint8_t kRunSubnet = 233;
inline constexpr std::uint8_t kNvRefusalFirstSubnet = 234;
inline constexpr std::uint8_t kQuirkySubnet = 237;
inline constexpr std::uint8_t kStuckSubnet = 238;
inline constexpr std::uint8_t kNoMulticastSubnet = 239;
inline constexpr std::uint8_t kFleetSubnet = 240;
inline constexpr std::uint8_t kFleetResumeSubnet = 241;
inline constexpr std::uint8_t kSlowSubnet = 245;
inline constexpr std::uint8_t kSlowerSubnet = 246;
inline constexpr std::uint8_t kLossyCommissionSubnet = 242;
inline constexpr std::uint8_t kKeptAddressFirstSubnet = 243;
inline constexpr std::uint8_t kRefusingSubnet = 248;
inline constexpr std::uint8_t kSilentRunSubnet = 247;
inline constexpr std::uint8_t kNvByNameSubnet = 190;
inline constexpr std::uint8_t kLongAnswerSubnet = 130;
inline constexpr std::uint8_t kNvDialogSubnet = 193;
inline constexpr std::uint8_t kNvDialogRefusalSubnet = 194;
inline constexpr std::uint8_t kApplyDialogSubnet = 195;
inline constexpr std::uint8_t kSharedAddressSubnet = 192;
inline constexpr std::uint8_t kJobPoolSubnet = 188;
inline constexpr std::uint8_t kConcurrentCommissionSubnet = 150;
inline constexpr std::uint8_t kRecordedFirstSubnet = 151;
inline constexpr std::uint8_t kPlannedAtOnceSubnet = 158;
inline constexpr std::uint8_t kFreeAddressBackSubnet = 159;
inline constexpr std::uint8_t kFullDiskFirstSubnet = 110;
inline constexpr std::uint8_t kOwnerEndsSubnet = 120;
inline constexpr std::uint8_t kOwnerEndsTakenSubnet = 121;
inline constexpr std::uint8_t kJobAddressTakenSubnet = 122;
inline constexpr std::uint8_t kWindowOverXSubnet = 189;
inline constexpr std::uint8_t kTenRoomsOverXSubnet = 191;
inline constexpr std::uint8_t kJobTimersSubnet = 168;
inline constexpr std::uint8_t kConnectionLeaseSubnet = 176;
inline constexpr std::uint8_t kSessionStatesSubnet = 177;
inline constexpr std::uint8_t kSessionActionsSubnet = 178;
inline constexpr std::uint8_t kSessionDiscoverySubnet = 179;
inline constexpr std::uint8_t kSessionEndsSubnet = 179;

} // namespace lonstore
