/*
 * Builds a fleet on disk, serves it from this process, and points both the dialogs and the
 * zr3-host runs at the same network.db in the test's folder. StartFleet comes first, since it
 * records that store and starts the nodes the others talk to.
 */
#include "tests/window/DialogFleet.h"

#include "host/writelog/WriteLog.h"
#include "tests/lon/support/CommissionedFleet.h"

#include <QTest>

#include <cstdio>

void DialogFleet::StartFleet(std::uint8_t subnet, int count)
{
    const lon::SimulatorOptions options =
        RecordCommissionedFleet(m_folder.File("network.db"), m_folder.File("state"), subnet, count, NodeName);
    const HostRun registered = RunHost({"register", ZR3_MODULE_PATH}, m_folder.Path());
    // A failed ASSERT leaves only this function; the calling test runs on, with m_simulator still
    // null.
    ASSERT_EQ(registered.exitStatus, 0) << registered.err;
    m_simulator = std::make_unique<LoopbackSimulator>(options);
    ASSERT_TRUE(m_simulator->Opened());
}

std::string DialogFleet::NodeName(int index)
{
    char name[16];
    // Index 3 gives "room-03".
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
    // The words must not be empty, as front() reads the first.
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
    // A skipped line fails the test, so a damaged log cannot pass as a shorter one.
    EXPECT_EQ(skipped, 0);
    std::vector<std::string> lines;
    for (WriteLogEntry entry : entries ? *entries : std::vector<WriteLogEntry>{}) {
        entry.time.clear();
        lines.push_back(JsonLineOf(entry));
    }
    return lines;
}

// qWaitFor keeps handling events while it waits.
bool DialogFleet::WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); }
