#include "tests/window/DialogFleet.h"

#include "host/lon/NetworkStore.h"
#include "host/simulator/SimulatorState.h"
#include "host/writelog/WriteLog.h"
#include "tests/lon/support/LoopbackNetwork.h"

#include <QTest>

#include <cstdio>

void DialogFleet::StartFleet(std::uint8_t subnet, int count)
{
    auto opening = NetworkStore::Open(m_folder.File("network.db"));
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    HostLonAddress host;
    host.subnet = subnet;
    const auto changed = store->SetHostAddress(host);
    ASSERT_EQ(changed.outcome, NetworkStore::Outcome::Done) << changed.why;
    lon::SimulatorState::Nodes commissioned;
    for (int i = 0; i < count; ++i) {
        const lon::NeuronId id = lon::SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), i);
        const auto nodeNumber = static_cast<std::uint8_t>(10 + i);
        commissioned[id] = {lon::LonAddress{lon::Domain::Loopback(), subnet, nodeNumber}, true, std::nullopt};
        const CommissionedNode record{NodeName(i), id, *lon::ProgramId::Parse("945A52335F36622E"), subnet, nodeNumber};
        const auto added = store->AddNode(record);
        ASSERT_EQ(added.outcome, NetworkStore::Outcome::Done) << added.why;
    }
    const auto stateSaved = lon::SimulatorState::Save(m_folder.File("state"), commissioned);
    ASSERT_TRUE(stateSaved) << stateSaved.Error();
    const HostRun registered = RunHost({"register", ZR3_MODULE_PATH}, m_folder.Path());
    ASSERT_EQ(registered.exitStatus, 0) << registered.err;
    lon::SimulatorOptions options;
    options.firstIp = loopback::Factory(subnet);
    options.count = count;
    options.stateFile = m_folder.File("state");
    options.liveRoom = false;
    options.servicePinOnStart = false;
    m_simulator = std::make_unique<LoopbackSimulator>(options);
    ASSERT_TRUE(m_simulator->Opened());
}

std::string DialogFleet::NodeName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "room-%02d", index);
    return name;
}

HostOptions DialogFleet::Options(const std::string& log) const
{
    HostOptions options;
    options.network = m_folder.File("network.db");
    options.registry = m_folder.File("registry.db");
    options.log = log;
    return options;
}

HostRun DialogFleet::Host(std::vector<std::string> words, const std::string& log)
{
    if (words.front() != "log")
        words.insert(words.end(), {"--network", m_folder.File("network.db")});
    if (!log.empty())
        words.insert(words.end(), {"--log", log});
    return RunHost(words, m_folder.Path());
}

std::vector<std::string> DialogFleet::LogLinesWithoutTimes(const std::string& log)
{
    int skipped = 0;
    const auto entries = ReadWriteLog(log, skipped);
    EXPECT_TRUE(entries) << entries.Error();
    EXPECT_EQ(skipped, 0);
    std::vector<std::string> lines;
    for (WriteLogEntry entry : entries ? *entries : std::vector<WriteLogEntry>{}) {
        entry.time.clear();
        lines.push_back(JsonLineOf(entry));
    }
    return lines;
}

bool DialogFleet::WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); }
