// Profiles over LON/IP: fifty simulated room controllers with varied values, served from this
// process on loopback with a tenth of the datagrams lost, and zr3-host's profile commands on
// them by name from the network store. Each test case owns its subnet (SubnetLease.h).
#include "host/base/Hex.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/UdpTransport.h"
#include "host/profile/NetworkNodes.h"
#include "host/profile/ProfileCommands.h"
#include "host/simulator/SimulatorState.h"
#include "host/writelog/WriteLog.h"
#include "tests/lon/support/CommissionedFleet.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/Argv.h"
#include "tests/support/SubnetLease.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace {
using testing::HasSubstr;
using testing::Not;

// Node names run from room-00 to room-49 and node numbers from 10 to 59. The texts "room-49: " and
// "50 nodes, 1 unchanged, 49 changed" in the first test are written out for this count and must
// change with it.
constexpr int kNodes = 50;
constexpr int kLossPercent = 10;

// Pads the index to two digits, so 7 gives "room-07"; the store, the profile commands and the log
// checks all use this form.
std::string NodeName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "room-%02d", index);
    return name;
}

// The network source of the options, watched: each node it opens is recorded, and a hook may
// stop the run.
class WatchedSource final : public NodeSource {
public:
    // Only a reference is kept, so the inner source must live until the last call through this
    // wrapper.
    explicit WatchedSource(NodeSource& inner) : m_inner(inner) {}

    Expected<std::vector<NodeTarget>> Select(const std::vector<std::string>& names, bool all) override
    {
        return m_inner.Select(names, all);
    }
    Expected<std::unique_ptr<Node>> Open(const NodeTarget& node) override
    {
        {
            std::lock_guard lock(m_mutex);
            opened.insert(node.name);
            if (onOpen)
                onOpen(opened.size());
        }
        return m_inner.Open(node);
    }

    // Holds distinct names, so opening a node a second time calls the hook again with an unchanged
    // count.
    std::set<std::string> opened;
    std::function<void(std::size_t)> onOpen;

private:
    NodeSource& m_inner;
    std::mutex m_mutex;
};

class FleetOverLon : public testing::Test {
protected:
    // The fleet, commissioned in a network store of the test's own, served through loss.
    void StartFleet(std::uint8_t subnet, int nodes = kNodes, int lossPercent = kLossPercent)
    {
        m_subnet = subnet;
        lon::SimulatorOptions options = RecordCommissionedFleet(NetworkPath(), File("state"), subnet, nodes, NodeName);
        options.lossPercent = lossPercent;
        m_simulator = std::make_unique<LoopbackSimulator>(options);
        ASSERT_TRUE(m_simulator->Opened());
    }

    int Run(std::vector<std::string> words, NodeSource* nodes = nullptr)
    {
        m_out.str("");
        m_err.str("");
        words.insert(words.end(), {"--module", ZR3_MODULE_PATH, "--network", NetworkPath()});
        if (words[1] == "apply")
            words.insert(words.end(), {"--log", LogPath()});
        Argv argv(words);
        const auto options = ParseProfileOptions(argv.Count(), argv.Values());
        EXPECT_TRUE(options) << options.Error();
        ProfileCommandEnvironment environment{m_out, m_err, nullptr, nodes, DefaultRetryPolicy(), &m_stop};
        return options ? RunProfileCommand(*options, environment) : 2;
    }

    std::vector<WriteLogEntry> Log()
    {
        int skipped = 0;
        const auto entries = ReadWriteLog(LogPath(), skipped);
        EXPECT_TRUE(entries) << entries.Error();
        EXPECT_EQ(skipped, 0);
        return entries ? *entries : std::vector<WriteLogEntry>{};
    }

    // The fleet's own files, so that one case may start a fleet on each of its rows' subnets.
    std::string File(const std::string& name) const { return m_folder.File(std::to_string(m_subnet) + "-" + name); }
    std::string NetworkPath() const { return File("network.db"); }
    std::string LogPath() const { return File("writes.jsonl"); }
    std::string Profile() const { return File("profile.json"); }

    // The apply's result lines in the write log, node by node; every write must have been taken.
    std::map<std::string, std::string> LoggedResults()
    {
        std::map<std::string, std::string> results;
        for (const WriteLogEntry& entry : Log()) {
            if (entry.event == WriteLogEntry::ApplyResultEvent) {
                results[entry.node] = entry.result;
            } else if (entry.event == WriteLogEntry::WriteEvent) {
                EXPECT_EQ(entry.rc, 0) << entry.node << " NV " << entry.nv;
            }
        }
        return results;
    }

    TempFolder m_folder;
    std::uint8_t m_subnet = 0;
    std::unique_ptr<LoopbackSimulator> m_simulator;
    std::ostringstream m_out;
    std::ostringstream m_err;
    std::atomic<bool> m_stop{false};
};

TEST_F(FleetOverLon, ApplyWithEightJobsBringsALossyFleetToTheProfile)
{
    StartFleet(loopback::OwnSubnet());
    ASSERT_EQ(Run({"profile", "save", "--node", "room-00", Profile()}), 0) << m_err.str();
    EXPECT_EQ(Run({"profile", "diff", Profile(), "--all", "--jobs", "8"}), 1) << "the nodes start with varied values";
    EXPECT_THAT(m_out.str(), HasSubstr("room-49: "));

    EXPECT_EQ(Run({"profile", "apply", Profile(), "--all", "--jobs", "8"}), 0) << m_out.str() << m_err.str();
    EXPECT_THAT(m_out.str(), HasSubstr("50 nodes, 1 unchanged, 49 changed"));
    EXPECT_EQ(Run({"profile", "diff", Profile(), "--all", "--jobs", "8"}), 0) << m_out.str();

    std::set<std::pair<std::string, LONG>> written;
    int results = 0;
    for (const WriteLogEntry& entry : Log()) {
        if (entry.event == WriteLogEntry::ApplyResultEvent) {
            ++results;
            continue;
        }
        EXPECT_FALSE(entry.neuronId.empty());
        if (entry.event == WriteLogEntry::IntentEvent)
            continue;
        EXPECT_EQ(entry.rc, 0) << entry.node << " NV " << entry.nv;
        EXPECT_FALSE(entry.neuronId.empty());
        EXPECT_TRUE(written.insert({entry.node, entry.nv}).second) << entry.node << " NV " << entry.nv << " twice";
    }
    EXPECT_EQ(results, kNodes);
    EXPECT_GE(written.size(), static_cast<std::size_t>(kNodes - 1));

    // What the nodes hold, read back by zr3-host nv: the hold time room-00 had.
    const HostRun first = RunHost({"nv", "room-00", "1", "--network", NetworkPath()}, m_folder.Path());
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    for (int i : {1, 17, 33, 49}) {
        const HostRun read = RunHost({"nv", NodeName(i), "1", "--network", NetworkPath()}, m_folder.Path());
        EXPECT_EQ(read.exitStatus, 0) << read.err;
        EXPECT_EQ(read.out, first.out) << NodeName(i);
    }
}

TEST_F(FleetOverLon, AnInterruptedApplyResumesWithoutWritingTheNodesDone)
{
    StartFleet(loopback::OwnSubnet());
    ASSERT_EQ(Run({"profile", "save", "--node", "room-00", Profile()}), 0) << m_err.str();
    auto opened = OpenNetworkNodes(NetworkPath());
    ASSERT_TRUE(opened) << opened.Error();
    std::unique_ptr<NodeSource> network = std::move(*opened);

    WatchedSource stopping(*network);
    stopping.onOpen = [this](std::size_t opened) {
        if (opened == 12)
            m_stop = true;
    };
    EXPECT_EQ(Run({"profile", "apply", Profile(), "--all", "--jobs", "4"}, &stopping), 1);
    EXPECT_THAT(m_err.str(), HasSubstr("--resume"));
    std::set<std::string> done;
    for (const WriteLogEntry& entry : Log())
        if (entry.event == WriteLogEntry::ApplyResultEvent && entry.result != "failed")
            done.insert(entry.node);
    EXPECT_GE(done.size(), 12u);
    EXPECT_LT(done.size(), static_cast<std::size_t>(kNodes));

    m_stop = false;
    const std::size_t linesBefore = Log().size();
    EXPECT_EQ(Run({"profile", "apply", Profile(), "--all", "--jobs", "4", "--resume"}, network.get()), 0)
        << m_out.str();
    for (const std::string& node : done)
        EXPECT_THAT(m_out.str(), HasSubstr(node + ": skipped")) << "read, found at the profile";
    const std::vector<WriteLogEntry> log = Log();
    for (std::size_t i = linesBefore; i < log.size(); ++i)
        EXPECT_EQ(done.count(log[i].node), 0u) << log[i].node << " was done and written again";
    network.reset(); // frees the host's address for the diff's own connections
    EXPECT_EQ(Run({"profile", "diff", Profile(), "--all", "--jobs", "8"}), 0) << m_out.str();
}

// Where the zr3-host processes of the user share the host's addresses, for the commands that
// this process runs; the folder stays set for the rest of the suite's process.
std::filesystem::path SharedRuntimeFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    return path;
}

// The process that lends the host's address ends while an apply borrows it, before the apply's
// fourth node: the apply takes the address over and brings every node to the profile. Where a
// process that lends nothing has taken the address by then, the apply stops with one message
// that says to run it again, and the write log names no node that it did not try.
TEST_F(FleetOverLon, ApplyThroughAnOwnerThatEndsCarriesOnOrStopsWithoutFailingNodesItDidNotTry)
{
    constexpr int kFleet = 6;
    struct Row {
        std::uint8_t subnet;
        bool takenByAnother;
    };
    const loopback::SubnetLease subnets(2); // the fleets of both rows are in one store, each at its own addresses
    for (const Row row : {Row{subnets[0], false}, Row{subnets[1], true}}) {
        SCOPED_TRACE(row.takenByAnother ? "taken by a process that lends nothing" : "free when the owner ends");
        StartFleet(row.subnet, kFleet, 0);
        ASSERT_EQ(Run({"profile", "save", "--node", "room-00", Profile()}), 0) << m_err.str();
        HostLonAddress host;
        host.subnet = row.subnet;
        auto owner = NetworkConnection::Open(host, SharedRuntimeFolder(File("run")));
        ASSERT_TRUE(owner) << owner.Error();
        auto opened = OpenNetworkNodes(NetworkPath());
        ASSERT_TRUE(opened) << opened.Error();
        std::unique_ptr<NodeSource> network = std::move(*opened);
        WatchedSource watched(*network);
        std::unique_ptr<lon::UdpTransport> another;
        watched.onOpen = [&](std::size_t count) {
            if (count != 4)
                return;
            owner->reset();
            if (row.takenByAnother)
                another =
                    std::make_unique<lon::UdpTransport>(loopback::Host(row.subnet), lon::UdpTransport::Options{false});
        };

        const int status = Run({"profile", "apply", Profile(), "--all", "--jobs", "1"}, &watched);
        const std::map<std::string, std::string> logged = LoggedResults();
        if (!row.takenByAnother) {
            EXPECT_EQ(status, 0) << m_out.str() << m_err.str();
            EXPECT_THAT(m_out.str(), HasSubstr("6 nodes, 1 unchanged, 5 changed"));
            EXPECT_EQ(logged.size(), static_cast<std::size_t>(kFleet));
            for (const auto& [node, result] : logged)
                EXPECT_NE(result, "failed") << node;
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_THAT(m_out.str(), Not(HasSubstr("failed")));
        EXPECT_THAT(m_out.str(), HasSubstr("3 not run"));
        const std::string err = m_err.str();
        EXPECT_THAT(err, HasSubstr("run the command again"));
        EXPECT_EQ(err.find("zr3-host:"), err.rfind("zr3-host:")) << "one message: " << err;
        EXPECT_EQ(logged,
                  (std::map<std::string, std::string>{
                      {"room-00", "unchanged"}, {"room-01", "changed"}, {"room-02", "changed"}}));
    }
}

// Another process holds the address of one of the apply's jobs: that job sends from another
// address, the apply says so once, and every node is brought to the profile.
TEST_F(FleetOverLon, ApplyWhoseJobAddressIsTakenSendsFromAnotherAndSaysSoOnce)
{
    StartFleet(loopback::OwnSubnet(), 6, 0);
    ASSERT_EQ(Run({"profile", "save", "--node", "room-00", Profile()}), 0) << m_err.str();
    const lon::Ipv4 taken{{127, 2, loopback::OwnSubnet(), 1}};
    lon::UdpTransport another(taken, lon::UdpTransport::Options{false});
    ASSERT_TRUE(another.Ready()) << another.Error();

    EXPECT_EQ(Run({"profile", "apply", Profile(), "--all", "--jobs", "3"}), 0) << m_out.str() << m_err.str();
    EXPECT_THAT(m_out.str(), HasSubstr("6 nodes, 1 unchanged, 5 changed"));
    const std::string err = m_err.str();
    const std::size_t said = err.find(taken.Text());
    ASSERT_NE(said, std::string::npos) << err;
    EXPECT_EQ(err.find(taken.Text(), said + 1), std::string::npos) << "said once: " << err;
    for (const auto& [node, result] : LoggedResults())
        EXPECT_NE(result, "failed") << node;
}
} // namespace
