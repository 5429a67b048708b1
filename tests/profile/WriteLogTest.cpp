// The write log: where it is, whole lines from many writers, the sheet's and the commands'
// writes, the listing and its filters, and what --resume reads from it.
#include "host/writelog/WriteLog.h"
#include "host/SimulatedNode.h"
#include "host/profile/ResumePoint.h"
#include "host/writelog/LogListing.h"
#include "host/writelog/LoggingNode.h"
#include "host/writelog/SinceTime.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ShownValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace {
using testing::HasSubstr;
using Bytes = std::vector<BYTE>;

struct PathCase {
    const char* commandLine;
    std::optional<std::string> stateHome;
    std::optional<std::string> home;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << "{commandLine " << ShownValue(c.commandLine) << ", stateHome " << ShownValue(c.stateHome) << ", home "
         << ShownValue(c.home) << ", expected " << ShownValue(c.expected) << "}";
}

class WriteLogPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(WriteLogPathTest, TheCommandLineThenXdgStateHomeThenHome)
{
    const PathCase& c = GetParam();
    ScopedVariable state("XDG_STATE_HOME", c.stateHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(WriteLog::PathFor(c.commandLine), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    , WriteLogPathTest,
    testing::Values(PathCase{"my.jsonl", "/state", "/home/u", "my.jsonl"},
                    PathCase{"", "/state", "/home/u", "/state/zr3-host/writes.jsonl"},
                    PathCase{"", "relative", "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", "", "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", std::nullopt, "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", std::nullopt, std::nullopt, ""}));

WriteLogEntry WriteOf(const std::string& node, LONG nv, const std::string& time = "")
{
    WriteLogEntry entry;
    entry.time = time;
    entry.event = WriteLogEntry::WriteEvent;
    entry.node = node;
    entry.nv = nv;
    entry.sent = {0x12, 0x34};
    entry.command = "nv";
    return entry;
}

WriteLogEntry ResultOf(const std::string& node, const std::string& hash, const std::string& result)
{
    WriteLogEntry entry;
    entry.event = WriteLogEntry::ApplyResultEvent;
    entry.node = node;
    entry.command = "profile apply";
    entry.profileHash = hash;
    entry.result = result;
    return entry;
}

// Writers with files of their own, as separate processes have, append at once.
TEST(WriteLogTest, ConcurrentAppendsStayWholeLines)
{
    TempFolder folder;
    const std::string path = folder.File("state/zr3-host/writes.jsonl");
    WriteLog first(path), second(path);
    constexpr int Threads = 8;
    constexpr int Entries = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            WriteLog& log = t % 2 ? first : second;
            for (int i = 0; i < Entries; ++i) {
                WriteLogEntry entry = WriteOf("node-" + std::to_string(t), i);
                entry.profile = std::string(3000, 'p'); // longer than a pipe's atomic write
                EXPECT_TRUE(log.Append(entry));
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<WriteLogEntry> entries;
    int skipped = 0;
    std::string error;
    ASSERT_TRUE(ReadWriteLog(path, entries, skipped, error)) << error;
    EXPECT_EQ(skipped, 0);
    std::set<std::pair<std::string, LONG>> seen;
    for (const WriteLogEntry& entry : entries)
        seen.insert({entry.node, entry.nv});
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(Threads * Entries));
    EXPECT_EQ(seen.size(), entries.size());
}

TEST(WriteLogTest, AnEntrySurvivesItsLine)
{
    WriteLogEntry entry = WriteOf("Büro \"3\"", 40, "2025-03-01T10:15:02.123Z");
    entry.neuronId = "01 02 03 04 05 06";
    entry.before = Bytes{0x00, 0x0D};
    entry.rc = 3;
    entry.profile = "lobby.json";
    entry.profileHash = "0123456789abcdef";
    const std::string line = JsonLineOf(entry);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto back = EntryOfJsonLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->node, entry.node);
    EXPECT_EQ(back->neuronId, entry.neuronId);
    EXPECT_EQ(back->before, entry.before);
    EXPECT_EQ(back->sent, entry.sent);
    EXPECT_EQ(back->rc, 3);
    EXPECT_EQ(back->profileHash, entry.profileHash);
    EXPECT_FALSE(EntryOfJsonLine("{\"time\":\"x\"}"));
    EXPECT_FALSE(EntryOfJsonLine("not json"));
}

TEST(WriteLogTest, TheBytesBeforeAreTheHostsLastReadOfThatNv)
{
    TempFolder folder;
    WriteLog log(folder.File("writes.jsonl"));
    SimulatedNode simulated;
    LoggingNode node(simulated, log, BuiltInNodeContext("run"));
    const BYTE level = 0x28;
    node.Write(55, &level, 1); // no read before it
    BYTE buffer[32];
    LONG copied = 0;
    node.Read(55, buffer, 31, copied);
    const BYTE time[2] = {0x00, 0x7D};
    node.Write(55, &level, 1);
    simulated.SetWriteFailing(1, true);
    node.Write(1, time, 2);

    std::vector<WriteLogEntry> entries;
    int skipped = 0;
    std::string error;
    ASSERT_TRUE(ReadWriteLog(log.Path(), entries, skipped, error));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].before);
    EXPECT_EQ(entries[1].before, Bytes{0x28});
    EXPECT_EQ(entries[1].sent, Bytes{0x28});
    EXPECT_EQ(entries[2].sent, (Bytes{0x00, 0x7D}));
    EXPECT_EQ(entries[2].rc, SimulatedNode::kWriteRefused);
    EXPECT_EQ(entries[2].command, "run");
    EXPECT_EQ(entries[2].node, "") << "the built-in node has no name";
}

TEST(WriteLogTest, ALogThatCannotBeOpenedIsReported)
{
    TempFolder folder;
    std::ofstream(folder.File("file")) << "x";
    WriteLog log(folder.File("file/writes.jsonl"));
    std::string error;
    EXPECT_FALSE(log.Open(error));
    EXPECT_THAT(error, HasSubstr("cannot open the write log"));
    EXPECT_FALSE(log.Append(WriteOf("a", 1)));
    EXPECT_THAT(log.Problem(), HasSubstr(folder.File("file/writes.jsonl")));
}

struct SinceCase {
    const char* text;
    std::optional<std::string> expected;
};

void PrintTo(const SinceCase& c, std::ostream* out)
{
    *out << "{text " << ShownValue(c.text) << ", expected " << ShownValue(c.expected) << "}";
}

class WriteLogSinceTest : public testing::TestWithParam<SinceCase> {};

TEST_P(WriteLogSinceTest, DatesTimesAndAges)
{
    // 2025-03-01T12:00:00Z
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1740830400));
    EXPECT_EQ(SinceLogTime(GetParam().text, now), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, WriteLogSinceTest,
                         testing::Values(SinceCase{"2025-03-01", "2025-03-01T00:00:00.000Z"},
                                         SinceCase{"2025-03-01T10:15", "2025-03-01T10:15:00.000Z"},
                                         SinceCase{"2025-03-01 10:15:02Z", "2025-03-01T10:15:02.000Z"},
                                         SinceCase{"30m", "2025-03-01T11:30:00.000Z"},
                                         SinceCase{"2h", "2025-03-01T10:00:00.000Z"},
                                         SinceCase{"1d", "2025-02-28T12:00:00.000Z"},
                                         SinceCase{"45s", "2025-03-01T11:59:15.000Z"},
                                         SinceCase{"2025-13-01", std::nullopt}, SinceCase{"yesterday", std::nullopt},
                                         SinceCase{"10", std::nullopt}, SinceCase{"", std::nullopt}));

TEST(WriteLogTest, TheListingFiltersByNodeAndTime)
{
    TempFolder folder;
    WriteLog log(folder.File("writes.jsonl"));
    log.Append(WriteOf("room-01", 55, "2025-03-01T09:00:00.000Z"));
    log.Append(WriteOf("room-02", 40, "2025-03-01T10:00:00.000Z"));
    log.Append(WriteOf("room-01", 1, "2025-03-01T11:00:00.000Z"));
    std::ofstream(log.Path(), std::ios::app) << "a line cut short {\"ti\n";
    std::ostringstream out, err;
    std::string error;
    ASSERT_TRUE(ListWriteLog(log.Path(), {"room-01", "2025-03-01T10:00:00.000Z"}, out, err, error));
    EXPECT_EQ(out.str(), "2025-03-01 11:00:00.000Z  room-01  nv  NV 1  ? -> 1234  ok\n");
    EXPECT_THAT(err.str(), HasSubstr("1 line(s)"));
}

struct ResumeCase {
    const char* name;
    std::vector<WriteLogEntry> log;
    std::set<std::string> done;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class WriteLogResumeTest : public testing::TestWithParam<ResumeCase> {};

TEST_P(WriteLogResumeTest, NodesWhoseLastApplyOfTheProfileMatchedAndWereNotWrittenSince)
{
    EXPECT_EQ(NodesAtProfile(GetParam().log, "H"), GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(
    , WriteLogResumeTest,
    testing::Values(ResumeCase{"ChangedAndUnchanged",
                               {WriteOf("a", 1), ResultOf("a", "H", "changed"), ResultOf("b", "H", "unchanged")},
                               {"a", "b"}},
                    ResumeCase{"Failed", {ResultOf("a", "H", "failed")}, {}},
                    ResumeCase{"AnotherProfile", {ResultOf("a", "G", "changed")}, {}},
                    ResumeCase{"WrittenSince", {ResultOf("a", "H", "changed"), WriteOf("a", 55)}, {}},
                    ResumeCase{
                        "AnotherProfileSince", {ResultOf("a", "H", "changed"), ResultOf("a", "G", "changed")}, {}},
                    ResumeCase{"BroughtBack", {ResultOf("a", "H", "failed"), ResultOf("a", "H", "changed")}, {"a"}},
                    ResumeCase{"BuiltInNode", {ResultOf("", "H", "changed")}, {}}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

// The sheet's writes in "zr3-host run" go to the log given with --log, with the page's last
// reads as the bytes before; "zr3-host log" lists them.
TEST(WriteLogTest, TheSheetsWritesInARunAreLogged)
{
    TempFolder folder;
    std::ofstream(folder.File("write.zr3")) << "open\n"
                                               "tab \"Zone 1\"\n"
                                               "type 216 \"37.5\"\n"
                                               "click 224\n"
                                               "exit\n";
    const std::string log = folder.File("writes.jsonl");
    const HostRun run = RunHost({"run", folder.File("write.zr3"), "--module", ZR3_MODULE_PATH, "--trace",
                                 folder.File("trace.jsonl"), "--log", log},
                                folder.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<WriteLogEntry> entries;
    int skipped = 0;
    std::string error;
    ASSERT_TRUE(ReadWriteLog(log, entries, skipped, error));
    std::vector<LONG> nvs;
    for (const WriteLogEntry& entry : entries) {
        EXPECT_EQ(entry.command, "run");
        EXPECT_TRUE(entry.before) << "the page read NV " << entry.nv << " when it was shown";
        nvs.push_back(entry.nv);
    }
    EXPECT_EQ(nvs, (std::vector<LONG>{25, 24, 55, 54, 40, 41, 13, 48}));

    const HostRun listing = RunHost({"log", "--log", log}, folder.Path());
    EXPECT_EQ(listing.exitStatus, 0);
    EXPECT_THAT(listing.out, HasSubstr("built-in node  run  NV 55  14 -> 4B  ok\n"));
}
} // namespace
