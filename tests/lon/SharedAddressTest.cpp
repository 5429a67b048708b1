// One process holds the host's address and lends it: a second connection on the same address
// sends through the first, over real UDP on loopback (subnets in LoopbackNetwork.h), and the
// ids that the owner hands out keep both sides' answers apart.
#include "host/lon/AddressGuest.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/PrivateRuntimeFolder.h"
#include "host/lon/TransactionRoutes.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/NodeVariables.h"
#include "host/simulator/SimulatorState.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace lon;

// The cases run one after the other in one process, on its subnet.
const std::uint8_t kSubnet = loopback::OwnSubnet();

// A runtime folder of the test's own, empty.
std::filesystem::path RuntimeFolder(std::uint8_t subnet)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / ("zr3-run-" + std::to_string(subnet));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

HostLonAddress HostOn(std::uint8_t subnet)
{
    HostLonAddress host;
    host.subnet = subnet;
    host.transactions = TransactionSettings{Milliseconds{100}, 4};
    return host;
}

// Node 0 of the subnet's simulator, commissioned as node 10 in its state file.
SimulatorOptions CommissionedNode(std::uint8_t subnet, Milliseconds latency = Milliseconds{0})
{
    SimulatorOptions options = QuietRooms(subnet);
    options.latency = latency;
    options.stateFile = testing::TempDir() + "zr3-shared-state-" + std::to_string(subnet);
    SimulatorState::Nodes nodes;
    nodes[SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), 0)] =
        SimulatedLonNode::Config{LonAddress{Domain::Loopback(), subnet, 10}, true, std::nullopt};
    EXPECT_TRUE(SimulatorState::Save(options.stateFile, nodes));
    return options;
}

NodeAddress NodeTen(std::uint8_t subnet) { return NodeAddress::Derived(Domain::Loopback(), subnet, 10).value(); }

std::unique_ptr<NetworkConnection> Opened(std::uint8_t subnet, const std::optional<std::filesystem::path>& runtime)
{
    auto opened = NetworkConnection::Open(HostOn(subnet), runtime);
    EXPECT_TRUE(opened) << opened.Error();
    return opened ? std::move(*opened) : nullptr;
}

// Whether this process may give a folder to another user: root may, except inside a user
// namespace that maps no other user.
bool MayGiveFoldersAway()
{
    if (::geteuid() != 0)
        return false;
    const std::filesystem::path probe =
        std::filesystem::temp_directory_path() / ("zr3-chown-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directory(probe);
    const bool given = ::chown(probe.c_str(), 4242, 4242) == 0;
    std::filesystem::remove(probe);
    return given;
}

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The owner reads one NV while the guest writes and reads back another, on the same node and
// so from the same id sequence: every answer is the right one, and the node stores each
// update exactly once (an id given to both sides would make it take one for a repeat).
TEST(SharedAddressTest, GuestSendsThroughTheOwnerWhileTheOwnerWorks)
{
    const auto runtime = RuntimeFolder(kSubnet);
    LoopbackSimulator simulator(CommissionedNode(kSubnet));
    ASSERT_TRUE(simulator.Opened());
    auto owner = Opened(kSubnet, runtime);
    auto guest = Opened(kSubnet, runtime);
    ASSERT_TRUE(owner && guest);
    EXPECT_FALSE(owner->ThroughAnotherProcess());
    EXPECT_TRUE(guest->ThroughAnotherProcess());
    const NodeAddress node = NodeTen(kSubnet);
    constexpr int kRounds = 60;

    // Writes kRounds values to nv, each with its own first byte, reading each back; how many
    // calls failed or read back something else.
    const auto writeAndReadBack = [&](NetworkConnection& connection, int nv, std::uint8_t mark) {
        int wrong = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Bytes value{mark, static_cast<std::uint8_t>(round)};
            Bytes read;
            if (connection.Client().UpdateNv(node, nv, value) != LonResult::Ok ||
                connection.Client().FetchNv(node, nv, read) != LonResult::Ok || read != value)
                ++wrong;
        }
        return wrong;
    };
    auto ownerWork = std::async(std::launch::async, writeAndReadBack, std::ref(*owner), NodeNv::Zone2MaintainedLux, 1);
    const int guestWrong = writeAndReadBack(*guest, NodeNv::Zone1MaintainedLux, 2);
    EXPECT_EQ(ownerWork.get(), 0);
    EXPECT_EQ(guestWrong, 0);
    simulator->WithNode(0, [&](SimulatedLonNode& simulated) {
        EXPECT_EQ(simulated.Count().updatesApplied, 2u * kRounds);
        EXPECT_EQ(simulated.Room().Value(NodeNv::Zone1MaintainedLux), (Bytes{0x02, kRounds - 1}));
        EXPECT_EQ(simulated.Room().Value(NodeNv::Zone2MaintainedLux), (Bytes{0x01, kRounds - 1}));
    });
    EXPECT_EQ(guest->Client().Dropped(), 0u);

    // Broadcasts stay with the owner, and the guest says who holds the address.
    const auto joined = guest->JoinBroadcastGroup();
    ASSERT_FALSE(joined);
    EXPECT_NE(joined.Error().find("another zr3-host process (" + std::to_string(::getpid()) + ") holds"),
              std::string::npos)
        << joined.Error();
}

// The owner ends during the guest's call to a slow node, before the guest's first send or while
// it waits for the answer: the guest takes the address over (and a second guest then borrows it
// from that one), and the calls go on. Where a process that lends nothing has taken the address
// by then, the call fails with a reason that says to run the command again, and so does every
// later one. Whoever opens the address after them holds it.
TEST(SharedAddressTest, GuestOfAnOwnerThatEndsTakesTheAddressOverOrSaysToRunAgain)
{
    struct Case {
        const char* name;
        bool whileWaiting; // else the owner ends just before the guest's first send
        bool secondGuest;
        bool takenByAnother;
    };
    const Case cases[] = {
        {"before the guest sends", false, false, false},
        {"while the guest waits", true, false, false},
        {"with a second guest", true, true, false},
        {"taken by a process that lends nothing", false, false, true},
    };
    LoopbackSimulator simulator(CommissionedNode(kSubnet, Milliseconds{400}));
    ASSERT_TRUE(simulator.Opened());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto runtime = RuntimeFolder(kSubnet);
        auto owner = Opened(kSubnet, runtime);
        auto guest = Opened(kSubnet, runtime);
        auto second = test.secondGuest ? Opened(kSubnet, runtime) : nullptr;
        ASSERT_TRUE(owner && guest);
        ASSERT_TRUE(guest->ThroughAnotherProcess());

        std::unique_ptr<UdpTransport> another;
        std::future<void> ended;
        struct EndOwnerOnFirstSend final : LonObserver {
            std::function<void()> end;
            void OnLonEvent(const LonEvent& event) override
            {
                if (event.kind == LonEvent::Kind::Transaction && end)
                    std::exchange(end, nullptr)();
            }
        } observer;
        observer.end = [&] {
            if (test.whileWaiting) {
                ended = std::async(std::launch::async, [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    owner.reset();
                });
                return;
            }
            owner.reset();
            if (test.takenByAnother)
                another = std::make_unique<UdpTransport>(loopback::Host(kSubnet), UdpTransport::Options{false});
        };
        guest->Client().SetObserver(&observer);
        Bytes value;
        const LonResult expected = test.takenByAnother ? LonResult::OwnerGone : LonResult::Ok;
        EXPECT_EQ(guest->Client().FetchNv(NodeTen(kSubnet), NodeNv::Zone1MaintainedLux, value), expected);
        if (ended.valid())
            ended.get();
        guest->Client().SetObserver(nullptr);
        EXPECT_EQ(guest->Client().FetchNv(NodeTen(kSubnet), NodeNv::Zone1MaintainedLux, value), expected);
        if (test.takenByAnother) {
            EXPECT_NE(std::string(ResultText(LonResult::OwnerGone)).find("run the command again"), std::string::npos);
            another.reset();
        } else {
            EXPECT_FALSE(guest->ThroughAnotherProcess()) << "the guest holds the address now";
        }
        if (second) {
            EXPECT_EQ(second->Client().FetchNv(NodeTen(kSubnet), NodeNv::Zone2MaintainedLux, value), LonResult::Ok);
            EXPECT_TRUE(second->ThroughAnotherProcess()) << "it borrows from the guest that took the address over";
        }
        second.reset();
        guest.reset();
        auto next = Opened(kSubnet, runtime);
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->ThroughAnotherProcess());
    }
}

// The owner reads its own socket while nobody borrows the address and the relay reads it while
// someone does: with guests coming and going all the time, each asking for an id, the owner
// hears every datagram sent to its address exactly once and in order.
TEST(SharedAddressTest, OwnerHearsEveryDatagramOnceAndInOrderWhileGuestsComeAndGo)
{
    const auto folder = PrivateRuntimeFolder(RuntimeFolder(kSubnet));
    ASSERT_TRUE(folder);
    const Ipv4 ip = loopback::Host(kSubnet);
    AddressOwner owner(std::make_unique<UdpTransport>(ip, UdpTransport::Options{false}), *folder, 1, nullptr);
    constexpr int kDatagrams = 10000;
    constexpr int kInFlight = 32; // well within any socket buffer
    std::atomic<int> heard{0};
    std::atomic<bool> done{false};
    std::atomic<int> guestsServed{0};

    std::thread sender([&] {
        UdpTransport from(Ipv4{{127, 0, kSubnet, 50}}, UdpTransport::Options{false});
        for (int i = 0; i < kDatagrams && !done; ++i) {
            while (i - heard >= kInFlight && !done)
                std::this_thread::yield();
            // The second half comes once guests have come and gone, however busy the machine.
            while (i == kDatagrams / 2 && guestsServed < 3 && !done)
                std::this_thread::yield();
            from.Send(ip, Bytes{static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)});
        }
    });
    std::thread guests([&] {
        while (!done) {
            auto guest = AddressGuest::Connect(AddressOwner::SocketPath(*folder, ip), ip);
            if (guest && (*guest)->NextTransactionId(Ipv4{{127, 0, kSubnet, 10}}))
                ++guestsServed;
        }
    });
    int wrong = 0;
    while (heard < kDatagrams) {
        const auto datagram = owner.Receive(Milliseconds{2000});
        if (!datagram)
            break;
        const int expected = heard;
        if (datagram->bytes != Bytes{static_cast<std::uint8_t>(expected >> 8), static_cast<std::uint8_t>(expected)})
            ++wrong;
        ++heard;
    }
    done = true;
    sender.join();
    guests.join();
    EXPECT_EQ(heard, kDatagrams);
    EXPECT_EQ(wrong, 0) << "a datagram came twice or out of its order";
    EXPECT_GT(guestsServed, 1) << "the guests came and went while the datagrams came";
    EXPECT_FALSE(owner.Receive(Milliseconds{50})) << "nothing was left over";
}

// Without a runtime folder nothing is lent: the second process is told, as before, that the
// address is in use and what to do.
TEST(SharedAddressTest, WithoutARuntimeFolderTheAddressIsInUse)
{
    auto owner = Opened(kSubnet, std::nullopt);
    ASSERT_TRUE(owner);
    const auto second = NetworkConnection::Open(HostOn(kSubnet), std::nullopt);
    ASSERT_FALSE(second);
    EXPECT_NE(second.Error().find("cannot listen on " + loopback::Address(kSubnet, 1) + ":2541"), std::string::npos)
        << second.Error();
    EXPECT_NE(second.Error().find("another zr3-host or zr3-node uses it: stop it or choose another address"),
              std::string::npos)
        << second.Error();
}

// The socket lies in a folder of the user alone: made with mode 0700, closed when found open,
// never one that is not a real folder of the user; the socket itself is the user's alone. When
// the folder cannot be taken, the second process is told why.
TEST(SharedAddressTest, TheSocketsFolderIsTheUsersAlone)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> prepare;
        bool lent;
        const char* said; // when not lent
        bool needsRoot;
    };
    const Case cases[] = {
        {"made here", [](const std::filesystem::path&) {}, true, "", false},
        {"left open to others",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0777);
         },
         true, "", false},
        {"a link to another folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder.string() + "-elsewhere");
             std::filesystem::create_directory_symlink(folder.string() + "-elsewhere", folder);
         },
         false, "zr3-host' is a symbolic link", false},
        {"a file", [](const std::filesystem::path& folder) { std::ofstream(folder.string()) << "x"; }, false,
         "zr3-host' is not a folder", false},
        {"another user's",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             EXPECT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
         },
         false, "zr3-host' belongs to user 4242, not to you", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.needsRoot && !MayGiveFoldersAway())
            continue; // only root outside a user namespace gives a folder to another user
        const auto runtime = RuntimeFolder(kSubnet);
        const auto folder = runtime / "zr3-host";
        test.prepare(folder);
        auto owner = Opened(kSubnet, runtime);
        ASSERT_TRUE(owner);
        auto guest = NetworkConnection::Open(HostOn(kSubnet), runtime);
        ASSERT_EQ(guest.HasValue(), test.lent);
        if (!test.lent) {
            EXPECT_NE(guest.Error().find(test.said), std::string::npos) << guest.Error();
            EXPECT_NE(guest.Error().find("set XDG_RUNTIME_DIR to a folder of your own"), std::string::npos)
                << guest.Error();
            continue;
        }
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(folder / ("host-" + loopback::Address(kSubnet, 1))) & 0077, 0u);
        // A guest takes no socket from a folder that others may enter.
        ::chmod(folder.c_str(), 0755);
        const auto refused =
            AddressGuest::Connect(folder / ("host-" + loopback::Address(kSubnet, 1)), loopback::Host(kSubnet));
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.Error().find("is not a folder of this user alone"), std::string::npos) << refused.Error();
        ::chmod(folder.c_str(), 0700);
    }
}

// Every client holds one live id at a time; no two live transactions to the same peer (or to
// a group, which anyone answers) share an id, and an answer's sender and id name its client.
TEST(TransactionRoutesTest, LiveTransactionsNeverShareAnIdAndAnswersFindTheirClient)
{
    TransactionRoutes routes(7, nullptr);
    const Ipv4 node{{127, 0, 1, 10}};
    const Ipv4 other{{127, 0, 1, 11}};
    // Every client at once, many times over, all to one node.
    for (int round = 0; round < 5; ++round) {
        std::set<std::uint8_t> ids;
        for (int client = 0; client < TransactionRoutes::kMostClients; ++client) {
            const std::uint8_t id = routes.Next(client, node);
            EXPECT_TRUE(id >= 1 && id <= 15);
            EXPECT_TRUE(ids.insert(id).second) << "round " << round << " client " << client;
            EXPECT_EQ(routes.RouteOf(node, id), client);
        }
    }
    // One client's consecutive transactions never repeat an id.
    const std::uint8_t first = routes.Next(3, node);
    EXPECT_NE(routes.Next(3, node), first);
    EXPECT_EQ(routes.RouteOf(node, first), std::nullopt) << "its transaction ended with the next one";

    // Other peers keep their own ids; a group's answers come from anywhere.
    const std::uint8_t toOther = routes.Next(20, other);
    EXPECT_EQ(routes.RouteOf(other, toOther), 20);
    const std::uint8_t toGroup = routes.Next(21, Ipv4::DomainBroadcastGroup());
    EXPECT_EQ(routes.RouteOf(Ipv4{{127, 0, 9, 9}}, toGroup), 21);
    EXPECT_NE(routes.Next(22, node), toGroup);

    routes.Release(20);
    EXPECT_EQ(routes.RouteOf(other, toOther), std::nullopt);
}

} // namespace
