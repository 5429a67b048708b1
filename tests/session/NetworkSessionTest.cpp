// The network window's session without widgets, on loopback against simulated rooms served
// from the test process (on the subnet it leases, tests/support/SubnetLease.h): a round of queries reports
// each node's state and then its end, a discovery the devices heard, a wink what came of it, and
// a session that ends during a round waits for its work and reports nothing after.
#include "host/session/NetworkSession.h"
#include "tests/lon/support/CommissionedFleet.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/SubnetLease.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// Only a deadlock's way out: the work waited for ends long before.
constexpr auto kChangeFailSafe = std::chrono::seconds(30);

// The changes a session reported, from whichever thread.
class ChangeRecord {
public:
    NetworkSession::Listener Listener()
    {
        return [this](SessionChange change) {
            std::lock_guard lock(m_mutex);
            m_changes.push_back(std::move(change));
            m_changed.notify_all();
        };
    }
    template <class Change>
    bool WaitFor()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kChangeFailSafe, [this] {
            for (const SessionChange& change : m_changes)
                if (std::holds_alternative<Change>(change))
                    return true;
            return false;
        });
    }
    std::vector<SessionChange> Changes()
    {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SessionChange> m_changes;
};

template <class Change>
std::vector<Change> Of(const std::vector<SessionChange>& changes)
{
    std::vector<Change> picked;
    for (const SessionChange& change : changes)
        if (const auto* one = std::get_if<Change>(&change))
            picked.push_back(*one);
    return picked;
}

class NetworkSessionTest : public testing::Test {
protected:
    static std::string RoomName(int index) { return "Room " + std::to_string(index); }

    // count simulated rooms commissioned in the test's store on the subnet, and records of
    // silent ones that nobody serves at nodes 40 and up.
    void StartRooms(std::uint8_t subnet, int count, int silent = 0)
    {
        m_options.network = m_folder.File("network.db");
        m_options.timeoutMs = 150;
        m_options.retries = 0;
        const lon::SimulatorOptions served =
            RecordCommissionedFleet(m_folder.File("network.db"), m_folder.File("state"), subnet, count, RoomName);
        auto store = NetworkStore::Open(m_folder.File("network.db"));
        ASSERT_TRUE(store) << store.Error();
        for (int i = 0; i < silent; ++i) {
            const CommissionedNode record{"Silent " + std::to_string(i), NeuronIdOf(subnet, 40 + i),
                                          *lon::ProgramId::Parse("945A52335F36622E"), subnet, 40 + i};
            const auto added = (*store)->AddNode(record);
            ASSERT_TRUE(added) << added.Error();
        }
        if (count == 0)
            return;
        m_simulator = std::make_unique<LoopbackSimulator>(served);
        ASSERT_TRUE(m_simulator->Opened());
    }

    // A session on the test's store with its workers started, told to record.
    std::unique_ptr<NetworkSession> Connected()
    {
        auto session = std::make_unique<NetworkSession>(m_options);
        session->SetListener(m_record.Listener());
        const auto nodes = session->ReadNodes();
        EXPECT_TRUE(nodes) << nodes.Error();
        m_nodes = nodes ? *nodes : std::vector<CommissionedNode>{};
        const auto connected = session->Connect();
        EXPECT_TRUE(connected) << connected.Error();
        return session;
    }

    std::vector<NetworkSession::StateTarget> Targets(const NetworkSession& session) const
    {
        std::vector<NetworkSession::StateTarget> targets;
        for (const CommissionedNode& node : m_nodes)
            targets.push_back({node.name, *session.AddressOf(node)});
        return targets;
    }

    TempFolder m_folder;
    HostOptions m_options;
    ChangeRecord m_record;
    std::vector<CommissionedNode> m_nodes;
    std::unique_ptr<LoopbackSimulator> m_simulator;
};

TEST_F(NetworkSessionTest, ReportsEveryNodesStateAndThenTheRoundsEnd)
{
    StartRooms(loopback::OwnSubnet(), 3, 2);
    const auto session = Connected();
    ASSERT_NE(session->SheetConnection(), nullptr);
    EXPECT_EQ(session->SheetConnection()->Host().SendingIp(), session->Host()->SendingIp())
        << "the window's own thread sends from the host's own address";
    ASSERT_TRUE(session->CheckStates(Targets(*session), m_folder.File("no-log.jsonl")));
    ASSERT_TRUE(m_record.WaitFor<session::StatesChecked>());

    const auto changes = m_record.Changes();
    EXPECT_TRUE(std::holds_alternative<session::StatesChecked>(changes.back())) << "the round's end comes last";
    std::map<std::string, bool> answers;
    for (const session::NodeState& state : Of<session::NodeState>(changes))
        EXPECT_TRUE(answers.emplace(state.name, state.answers).second) << state.name << " reported twice";
    const std::map<std::string, bool> expected{
        {"Room 0", true}, {"Room 1", true}, {"Room 2", true}, {"Silent 0", false}, {"Silent 1", false}};
    EXPECT_EQ(answers, expected);
    EXPECT_TRUE(Of<session::Notice>(changes).empty()) << "every worker had a connection";
}

TEST_F(NetworkSessionTest, WinksANodeAndSaysWhatCameOfIt)
{
    StartRooms(loopback::OwnSubnet(), 1);
    const auto session = Connected();
    ASSERT_EQ(m_nodes.size(), 1u);
    session->Wink(m_nodes.front(), *session->AddressOf(m_nodes.front()));
    ASSERT_TRUE(m_record.WaitFor<session::Notice>());
    const auto notices = Of<session::Notice>(m_record.Changes());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().message.rfind("winked 'Room 0'", 0), 0u) << notices.front().message;
}

TEST_F(NetworkSessionTest, DiscoversTheUnconfiguredDevicesOnItsSubnet)
{
    const std::uint8_t kSubnet = loopback::OwnSubnet();
    StartRooms(kSubnet, 0);
    LoopbackSimulator unconfigured(QuietRooms(kSubnet, 2));
    ASSERT_TRUE(unconfigured.Opened());
    const auto session = Connected();
    session->Discover(300);
    ASSERT_TRUE(m_record.WaitFor<session::DevicesFound>());
    const auto found = Of<session::DevicesFound>(m_record.Changes());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().problem, "");
    int ours = 0;
    for (const lon::DiscoveredNode& device : found.front().found) // other simulators on the machine left out
        if (device.identity.neuronId == NeuronIdOf(kSubnet, 0) || device.identity.neuronId == NeuronIdOf(kSubnet, 1))
            ++ours;
    EXPECT_EQ(ours, 2);
}

TEST_F(NetworkSessionTest, EndingDuringARoundWaitsForTheQueriesUnderWayAndReportsNoEnd)
{
    StartRooms(loopback::OwnSubnet(), 0, 3 * NetworkSession::kStateJobs);
    auto session = Connected();
    ASSERT_TRUE(session->CheckStates(Targets(*session), m_folder.File("no-log.jsonl")));
    session.reset();
    const auto changes = m_record.Changes();
    EXPECT_TRUE(Of<session::StatesChecked>(changes).empty());
    EXPECT_LT(Of<session::NodeState>(changes).size(), m_nodes.size()) << "the queries not begun were dropped";
}

} // namespace
