// The write log: where it is, whole lines from many writers, lines cut short, intents before
// writes, the sheet's and the commands' writes, the listing and its filters, logs of the
// previous line format, and what --resume reads from it.
#include "host/writelog/WriteLog.h"
#include "host/profile/ResumePoint.h"
#include "host/simulator/SimulatedNode.h"
#include "host/writelog/LogListing.h"
#include "host/writelog/LoggingNode.h"
#include "host/writelog/SinceTime.h"
#include "interfaces/NodeCallResult.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"
#include "tests/support/ScopedVariable.h"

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

// Inputs to WriteLog::PathFor and the path it must give. The two variables are optional so that a
// case can tell one that is missing from one set to an empty string; the cases below expect the
// same fallback from both.
struct PathCase {
    const char* commandLine;
    std::optional<std::string> stateHome;
    std::optional<std::string> home;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << "{commandLine " << PrintedValue(c.commandLine) << ", stateHome " << PrintedValue(c.stateHome) << ", home "
         << PrintedValue(c.home) << ", expected " << PrintedValue(c.expected) << "}";
}

class WriteLogPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(WriteLogPathTest, TheCommandLineThenXdgStateHomeThenHome)
{
    const PathCase& c = GetParam();
    ScopedVariable state("XDG_STATE_HOME", c.stateHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(WriteLog::PathFor(c.commandLine), c.expected);
}

// The cases go down the order of choice: a path on the command line wins, then XDG_STATE_HOME,
// then HOME. A relative XDG_STATE_HOME is passed over like an empty one, so "relative" with
// /home/u gives /home/u/.local/state/zr3-host/writes.jsonl. With none of the three the path is an
// empty string.
INSTANTIATE_TEST_SUITE_P(
    , WriteLogPathTest,
    testing::Values(PathCase{"my.jsonl", "/state", "/home/u", "my.jsonl"},
                    PathCase{"", "/state", "/home/u", "/state/zr3-host/writes.jsonl"},
                    PathCase{"", "relative", "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", "", "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", std::nullopt, "/home/u", "/home/u/.local/state/zr3-host/writes.jsonl"},
                    PathCase{"", std::nullopt, std::nullopt, ""}));

// The entry that many tests start from and then alter. The sent bytes are fixed at 12 34, which
// the listing shows as 1234; before stays unset, which it shows as "?". The time is empty unless
// given, which suits tests that go by the order of the lines alone.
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

// The entries of the log at path with that event, in order.
std::vector<WriteLogEntry> Events(const std::string& path, const char* event)
{
    const auto reading = ReadWriteLog(path);
    // A non-fatal check followed by a return, because GoogleTest's ASSERT macros need a function
    // returning void. An unreadable log thus fails the test here and yields an empty list.
    EXPECT_TRUE(reading) << reading.Error();
    if (!reading)
        return {};
    std::vector<WriteLogEntry> chosen;
    for (const WriteLogEntry& entry : reading->entries)
        if (entry.event == event)
            chosen.push_back(entry);
    return chosen;
}

// Writers with files of their own, as separate processes have, append at once.
TEST(WriteLogTest, ConcurrentAppendsStayWholeLines)
{
    TempFolder folder;
    const std::string path = folder.File("state/zr3-host/writes.jsonl");
    // Two WriteLog objects on one path, each shared by four of the eight threads: odd t takes
    // first, even t second. So the test covers both threads using one object at once and separate
    // objects meeting in the file.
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

    int skipped = 0;
    const auto entries = ReadWriteLog(path, skipped);
    ASSERT_TRUE(entries) << entries.Error();
    EXPECT_EQ(skipped, 0);
    // The list's size alone would not tell a lost entry made up for by a doubled one. Node and nv
    // together name an entry, so 8 times 200 entries and as many different pairs mean that each
    // append is there exactly once.
    std::set<std::pair<std::string, LONG>> seen;
    for (const WriteLogEntry& entry : *entries)
        seen.insert({entry.node, entry.nv});
    EXPECT_EQ(entries->size(), static_cast<std::size_t>(Threads * Entries));
    EXPECT_EQ(seen.size(), entries->size());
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
    // The log is read line by line, so the newline must come at the end and nowhere else: one
    // inside an entry would split it into two damaged lines.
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
    // LoggingNode stands between the caller and the simulated node: it passes calls on, remembers
    // the bytes it read and logs each write. The reads and writes must therefore go through node
    // and not to simulated directly.
    LoggingNode node(simulated, log, BuiltInNodeContext("run"));
    const BYTE level = 0x28;
    node.Write(55, &level, 1); // no read before it
    BYTE buffer[32];
    LONG copied = 0;
    // This read returns the 28 that the first write stored, and it becomes the before of the
    // second write to NV 55. The first write had no read to draw on, so its before stays unset.
    node.Read(55, buffer, 31, copied);
    const BYTE time[2] = {0x00, 0x7D};
    node.Write(55, &level, 1);
    simulated.SetWriteFailing(1, true);
    node.Write(1, time, 2);

    // Each write also leaves an intent line in the file. Events passes over those, which is why
    // three writes give three entries here and not six.
    const std::vector<WriteLogEntry> entries = Events(log.Path(), WriteLogEntry::WriteEvent);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].before);
    EXPECT_EQ(entries[1].before, Bytes{0x28});
    EXPECT_EQ(entries[1].sent, Bytes{0x28});
    EXPECT_EQ(entries[2].sent, (Bytes{0x00, 0x7D}));
    EXPECT_EQ(entries[2].rc, SimulatedNode::kWriteRefused);
    EXPECT_EQ(entries[2].result, "failed") << "the built-in node's codes say only that";
    EXPECT_EQ(entries[2].command, "run");
    EXPECT_EQ(entries[2].node, "") << "the built-in node has no name";
}

TEST(WriteLogTest, ALogThatCannotBeOpenedIsReported)
{
    TempFolder folder;
    // A plain file stands where the log's folder would have to be. Opening then fails for root
    // too, which taking away permissions would not achieve.
    std::ofstream(folder.File("file")) << "x";
    WriteLog log(folder.File("file/writes.jsonl"));
    const auto opened = log.Open();
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.Error(), HasSubstr("cannot open the write log"));
    EXPECT_FALSE(log.Append(WriteOf("a", 1)));
    EXPECT_THAT(log.Problem(), HasSubstr(folder.File("file/writes.jsonl")));
}

struct SinceCase {
    const char* text;
    std::optional<std::string> expected;
};

void PrintTo(const SinceCase& c, std::ostream* out)
{
    *out << "{text " << PrintedValue(c.text) << ", expected " << PrintedValue(c.expected) << "}";
}

class WriteLogSinceTest : public testing::TestWithParam<SinceCase> {};

TEST_P(WriteLogSinceTest, DatesTimesAndAges)
{
    // 2025-03-01T12:00:00Z
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1740830400));
    // Taking now as an argument makes the ages testable: counted back from 12:00, 30m gives 11:30
    // and 1d gives 28 February, as 2025 is no leap year. A date without a zone is read as UTC. The
    // result has the log's own fixed-width form, in which later times also sort later as text.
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
    // The first entry is room-01's but too early, the second comes from room-02, and the third
    // passes both tests of the filter.
    log.Append(WriteOf("room-01", 55, "2025-03-01T09:00:00.000Z"));
    log.Append(WriteOf("room-02", 40, "2025-03-01T10:00:00.000Z"));
    log.Append(WriteOf("room-01", 1, "2025-03-01T11:00:00.000Z"));
    std::ofstream(log.Path(), std::ios::app) << "a line cut short {\"ti\n";
    std::ostringstream out, err;
    ASSERT_TRUE(ListWriteLog(log.Path(), {"room-01", "2025-03-01T10:00:00.000Z"}, out, err));
    EXPECT_EQ(out.str(), "2025-03-01 11:00:00.000Z  room-01  nv  NV 1  ? -> 1234  ok\n");
    EXPECT_THAT(err.str(),
                HasSubstr("warning: the write log '" + log.Path() + "' is damaged: line 4 is not a whole entry"));
}

// A line cut short (a full disk, a second Ctrl-C, a crash mid-line) and the entry appended
// after it: the entry is not lost, and the listing names the damaged line.
TEST(WriteLogTest, AnAppendAfterALineCutShortStartsANewLine)
{
    TempFolder folder;
    const std::string path = folder.File("writes.jsonl");
    const std::string cut = JsonLineOf(WriteOf("room-01", 2, "2025-03-01T09:00:01.000Z")).substr(0, 50);
    std::ofstream(path) << JsonLineOf(WriteOf("room-01", 1, "2025-03-01T09:00:00.000Z")) << cut;
    WriteLog log(path);
    ASSERT_TRUE(log.Append(WriteOf("room-01", 3, "2025-03-01T09:00:02.000Z")));
    ASSERT_TRUE(log.Append(WriteOf("room-01", 4, "2025-03-01T09:00:03.000Z")));

    const auto reading = ReadWriteLog(path);
    ASSERT_TRUE(reading) << reading.Error();
    std::vector<LONG> nvs;
    for (const WriteLogEntry& entry : reading->entries)
        nvs.push_back(entry.nv);
    EXPECT_EQ(nvs, (std::vector<LONG>{1, 3, 4}));
    EXPECT_EQ(reading->damagedLines, std::vector<int>{2});

    std::ostringstream out, err;
    ASSERT_TRUE(ListWriteLog(path, {}, out, err));
    EXPECT_THAT(out.str(), HasSubstr("NV 3"));
    EXPECT_THAT(err.str(), HasSubstr("'" + path + "' is damaged: line 2 is not a whole entry"));
}

// A log file's text and what reading it must give: the NVs of the entries found, in file order,
// and the numbers of the damaged lines, counted from 1.
struct DamageCase {
    const char* name;
    std::string text; // the log file
    std::vector<LONG> nvs;
    std::vector<int> damagedLines;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

std::string LineOfNv(LONG nv) { return JsonLineOf(WriteOf("room-01", nv, "2025-03-01T09:00:00.000Z")); }

// length must be shorter than the line, so that the newline is cut off as well and the next text
// in the file is glued to the fragment.
std::string Cut(LONG nv, std::size_t length) { return LineOfNv(nv).substr(0, length); }

class WriteLogDamageTest : public testing::TestWithParam<DamageCase> {};

// Logs written before appends started a new line after a fragment: the entry glued to it is
// found.
TEST_P(WriteLogDamageTest, TheEntriesAfterAFragmentAreReadAndTheLineIsNamed)
{
    TempFolder folder;
    const std::string path = folder.File("writes.jsonl");
    // Written directly, since WriteLog would start a new line after a fragment and the glued lines
    // could not arise.
    std::ofstream(path) << GetParam().text;
    const auto reading = ReadWriteLog(path);
    ASSERT_TRUE(reading) << reading.Error();
    std::vector<LONG> nvs;
    for (const WriteLogEntry& entry : reading->entries)
        nvs.push_back(entry.nv);
    EXPECT_EQ(nvs, GetParam().nvs);
    EXPECT_EQ(reading->damagedLines, GetParam().damagedLines);
}

INSTANTIATE_TEST_SUITE_P(
    , WriteLogDamageTest,
    testing::Values(DamageCase{"Whole", LineOfNv(1) + LineOfNv(2), {1, 2}, {}},
                    DamageCase{"GluedToAFragment", LineOfNv(1) + Cut(2, 60) + LineOfNv(3), {1, 3}, {2}},
                    DamageCase{"CutInsideTheFirstKey", LineOfNv(1) + Cut(2, 5) + LineOfNv(3), {1, 3}, {2}},
                    DamageCase{"TwoFragmentsGlued", Cut(1, 30) + Cut(2, 70) + LineOfNv(3), {3}, {1}},
                    DamageCase{"AFragmentLast", LineOfNv(1) + Cut(2, 60), {1}, {2}},
                    DamageCase{"NotAnEntry", "hello\n" + LineOfNv(2) + "{}\n", {2}, {1, 3}}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A node that, when a write reaches it, notes what the log holds by then.
class LogWatchingNode final : public Node {
public:
    explicit LogWatchingNode(std::string logPath) : m_logPath(std::move(logPath)) {}

    LONG Read(LONG, BYTE*, LONG, LONG& copied) override
    {
        copied = 0;
        return 0;
    }
    // Reads the file by its path at the moment the write arrives, so it sees what has really
    // reached the file. An intent still held in a buffer would be missing from the list.
    LONG Write(LONG, const BYTE*, LONG) override
    {
        int skipped = 0;
        const auto entries = ReadWriteLog(m_logPath, skipped);
        loggedWhenWritten.push_back(entries ? *entries : std::vector<WriteLogEntry>{});
        return NodeCallResult::NoAnswer;
    }
    LONG ReadName(BYTE*, LONG, LONG& copied) override
    {
        copied = 0;
        return 0;
    }

    std::vector<std::vector<WriteLogEntry>> loggedWhenWritten;

private:
    std::string m_logPath;
};

// A process killed while the write is out leaves its intent in the log.
TEST(WriteLogTest, AWriteIsLoggedAsAnIntentBeforeItIsSentAndWithItsAnswerAfter)
{
    TempFolder folder;
    WriteLog log(folder.File("writes.jsonl"));
    LogWatchingNode watching(log.Path());
    // In order: the node's name, its Neuron ID, the command, the profile and the profile's hash.
    // The checks below find the Neuron ID in both the intent and the write entry, so either line
    // can be matched to its device on its own.
    WriteContext context{"room-01", "05 33 00 00 00 01", "profile apply", "lobby.json", "0123456789abcdef"};
    LoggingNode node(watching, log, context);
    const BYTE level[1] = {0x28};
    EXPECT_EQ(node.Write(55, level, 1), NodeCallResult::NoAnswer);

    ASSERT_EQ(watching.loggedWhenWritten.size(), 1u);
    ASSERT_EQ(watching.loggedWhenWritten[0].size(), 1u) << "the intent is in the log before the node sees the write";
    const WriteLogEntry& intent = watching.loggedWhenWritten[0][0];
    EXPECT_EQ(intent.event, "intent");
    EXPECT_EQ(intent.nv, 55);
    EXPECT_EQ(intent.sent, Bytes{0x28});
    EXPECT_EQ(intent.neuronId, "05 33 00 00 00 01");
    EXPECT_EQ(intent.profileHash, "0123456789abcdef");

    // The answer is a second entry beside the intent, not a change to it. An intent with no such
    // entry after it therefore marks a write whose outcome is unknown.
    const std::vector<WriteLogEntry> writes = Events(log.Path(), WriteLogEntry::WriteEvent);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].rc, NodeCallResult::NoAnswer);
    EXPECT_EQ(writes[0].result, "no answer");
    EXPECT_EQ(writes[0].neuronId, "05 33 00 00 00 01");
}

// A write whose intent the log cannot hold (/dev/full takes no byte) is never sent: the node
// sees none of it, and the caller learns why.
TEST(WriteLogTest, AWriteWhoseIntentCannotBeLoggedIsNotSent)
{
    // /dev/full can be opened but fails each write, so this covers a failing append, where
    // ALogThatCannotBeOpenedIsReported covers a failing open.
    WriteLog log("/dev/full");
    LogWatchingNode watching(log.Path());
    LoggingNode node(watching, log, BuiltInNodeContext("run"));
    const BYTE level[1] = {0x28};

    EXPECT_EQ(node.Write(55, level, 1), NodeCallResult::NotLogged);
    EXPECT_TRUE(watching.loggedWhenWritten.empty()) << "the write reached the node";
    EXPECT_THAT(log.Problem(), HasSubstr("cannot write to the write log '/dev/full': No space left on device"));
    EXPECT_TRUE(NodeCallResult::IsLasting(NodeCallResult::NotLogged)) << "trying again at once meets the same log";
}

// The listing shows a write's intent only when its answer never came; rc is said in words.
TEST(WriteLogTest, TheListingShowsAnIntentWithoutAnAnswerAndAnswersInWords)
{
    TempFolder folder;
    WriteLog log(folder.File("writes.jsonl"));
    WriteLogEntry intent = WriteOf("room-01", 55, "2025-03-01T09:00:00.000Z");
    intent.event = WriteLogEntry::IntentEvent;
    WriteLogEntry answered = WriteOf("room-01", 55, "2025-03-01T09:00:00.050Z");
    answered.rc = NodeCallResult::NoAnswer;
    log.Append(intent);
    log.Append(answered);
    // The same intent again a second later, this time with no answer after it, so it must appear
    // in the listing. The first intent is stood for by its answer, which is why that line carries
    // the time 00.050.
    intent.time = "2025-03-01T09:00:01.000Z";
    log.Append(intent);
    std::ostringstream out, err;
    ASSERT_TRUE(ListWriteLog(log.Path(), {}, out, err));
    EXPECT_EQ(out.str(),
              "2025-03-01 09:00:00.050Z  room-01  nv  NV 55  ? -> 1234  no answer (it may have been applied; read "
              "it back)\n"
              "2025-03-01 09:00:01.000Z  room-01  nv  NV 55  ? -> 1234  sent, but no answer was logged (the host "
              "stopped before it): it may have been applied; read it back\n");
}

struct ResultWordCase {
    LONG rc;
    const char* word;
};

void PrintTo(const ResultWordCase& c, std::ostream* out) { *out << "{rc " << c.rc << ", word " << c.word << "}"; }

class WriteLogResultWordTest : public testing::TestWithParam<ResultWordCase> {};

// rc is the node interface's result, whoever wrote: the line says it in a word, and the
// listing never shows the number.
TEST_P(WriteLogResultWordTest, AWritesResultIsAWordInTheLineAndTheListing)
{
    WriteLogEntry entry = WriteOf("room-01", 24, "2025-03-01T09:00:00.000Z");
    entry.rc = GetParam().rc;
    const std::string line = JsonLineOf(entry);
    EXPECT_THAT(line, HasSubstr("\"rc\":" + std::to_string(GetParam().rc) + ",\"result\":\"" + GetParam().word + "\""));
    const auto back = EntryOfJsonLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->result, GetParam().word);
    const std::string shown = ReadableLine(*back);
    EXPECT_THAT(shown, HasSubstr(std::string("  ") + GetParam().word));
    EXPECT_THAT(shown, testing::Not(HasSubstr("rc")));
}

INSTANTIATE_TEST_SUITE_P(, WriteLogResultWordTest,
                         testing::Values(ResultWordCase{0, "ok"}, ResultWordCase{NodeCallResult::NoAnswer, "no answer"},
                                         ResultWordCase{NodeCallResult::Refused, "refused"},
                                         ResultWordCase{NodeCallResult::BadArgument, "bad argument"},
                                         ResultWordCase{NodeCallResult::BadResponse, "bad answer"},
                                         ResultWordCase{NodeCallResult::NeedsKey, "needs a key"},
                                         ResultWordCase{NodeCallResult::NotTaken, "not taken"},
                                         ResultWordCase{NodeCallResult::AddressLost, "address lost"},
                                         ResultWordCase{SimulatedNode::kWriteRefused, "failed"}));

struct OldLineCase {
    const char* name;
    const char* line;
    LONG rc;
    const char* result;
};

void PrintTo(const OldLineCase& c, std::ostream* out) { *out << c.name; }

class WriteLogOldLineTest : public testing::TestWithParam<OldLineCase> {};

// Lines of the format before intents and result words: "zr3-host nv" gave the network
// client's own result with an answer in words, the others the node interface's result.
TEST_P(WriteLogOldLineTest, ReadsWithRcInTheNodeInterfacesCodes)
{
    const auto entry = EntryOfJsonLine(GetParam().line);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->event, "write");
    EXPECT_EQ(entry->nv, 24);
    EXPECT_EQ(entry->rc, GetParam().rc);
    EXPECT_EQ(entry->result, GetParam().result);
}

// The number in the line cannot be read by itself: 2 from "nv" and 10 from "profile apply" both
// have to become NodeCallResult::NoAnswer. The "nv" lines also carry an answer in words, which the
// "profile apply" line lacks, so its word has to come from the code. The adjacent raw strings join
// into one line of the log.
INSTANTIATE_TEST_SUITE_P(
    , WriteLogOldLineTest,
    testing::Values(
        OldLineCase{
            "NvTaken",
            R"({"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-1","neuron_id":"05 33 00 00 0A 00",)"
            R"("nv":24,"before":"01F4","sent":"0258","rc":0,"answer":"ok","command":"nv"})",
            0, "ok"},
        OldLineCase{"NvRefused",
                    R"({"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-1","nv":24,"sent":"0258",)"
                    R"("rc":1,"answer":"refused by the node","command":"nv"})",
                    NodeCallResult::Refused, "refused"},
        OldLineCase{"NvNoAnswer",
                    R"({"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-1","nv":24,"sent":"0258",)"
                    R"("rc":2,"answer":"no answer","command":"nv"})",
                    NodeCallResult::NoAnswer, "no answer"},
        OldLineCase{
            "ProfileApplyNoAnswer",
            R"({"time":"2025-03-01T10:15:02.123Z","event":"write","node":"room-1","nv":24,"before":"01F4",)"
            R"("sent":"0258","rc":10,"command":"profile apply","profile":"lobby.json","profile_hash":"3ca7425099693f98"})",
            NodeCallResult::NoAnswer, "no answer"}),
    [](const testing::TestParamInfo<OldLineCase>& info) { return info.param.name; });

struct ResumeCase {
    const char* name;
    std::vector<WriteLogEntry> log;
    std::set<std::string> done;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

WriteLogEntry WithNeuronId(WriteLogEntry entry, const std::string& neuronId)
{
    entry.neuronId = neuronId;
    return entry;
}

WriteLogEntry IntentOf(const std::string& node, LONG nv)
{
    WriteLogEntry entry = WriteOf(node, nv);
    entry.event = WriteLogEntry::IntentEvent;
    return entry;
}

class WriteLogResumeTest : public testing::TestWithParam<ResumeCase> {};

// Nodes a, b and Room-C (Neuron ID 05 33 00 00 00 0C) as the store has them.
TEST_P(WriteLogResumeTest, NodesWhoseLastApplyOfTheProfileMatchedAndWereNotWrittenSince)
{
    // Nodes a and b have no Neuron ID, so the name alone has to identify them; Room-C has one,
    // which a result in the log must match too.
    const std::vector<NodeTarget> nodes{{"a", "", ""}, {"b", "", ""}, {"Room-C", "05 33 00 00 00 0C", ""}};
    const std::vector<bool> done = NodesAtProfile(GetParam().log, "H", nodes);
    // The answers are matched to the nodes by index, so a shorter vector has to stop the test
    // before the loop reads past its end.
    ASSERT_EQ(done.size(), nodes.size());
    std::set<std::string> doneNames;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (done[i])
            doneNames.insert(nodes[i].name);
    EXPECT_EQ(doneNames, GetParam().done);
}

// An apply counts when its result is changed or unchanged and nothing for the node follows. In
// ChangedAndUnchanged the write comes before the result and does no harm; in WrittenSince it comes
// after and undoes it, as does an intent with no answer. Matching is strict for evidence in favour
// and loose for evidence against: a result for Room-C without its Neuron ID does not count, yet a
// later write to room-c without one does. A node wrongly left out is merely applied again; one
// wrongly passed over would keep its old values.
INSTANTIATE_TEST_SUITE_P(
    , WriteLogResumeTest,
    testing::Values(
        ResumeCase{"ChangedAndUnchanged",
                   {WriteOf("a", 1), ResultOf("a", "H", "changed"), ResultOf("b", "H", "unchanged")},
                   {"a", "b"}},
        ResumeCase{"Failed", {ResultOf("a", "H", "failed")}, {}},
        ResumeCase{"AnotherProfile", {ResultOf("a", "G", "changed")}, {}},
        ResumeCase{"WrittenSince", {ResultOf("a", "H", "changed"), WriteOf("a", 55)}, {}},
        ResumeCase{"AnIntentWithoutItsAnswerSince", {ResultOf("a", "H", "changed"), IntentOf("a", 55)}, {}},
        ResumeCase{"AnotherProfileSince", {ResultOf("a", "H", "changed"), ResultOf("a", "G", "changed")}, {}},
        ResumeCase{"BroughtBack", {ResultOf("a", "H", "failed"), ResultOf("a", "H", "changed")}, {"a"}},
        ResumeCase{"BuiltInNode", {ResultOf("", "H", "changed")}, {}},
        ResumeCase{"SameNeuronId", {WithNeuronId(ResultOf("Room-C", "H", "changed"), "05 33 00 00 00 0C")}, {"Room-C"}},
        ResumeCase{
            "NameInAnotherCase", {WithNeuronId(ResultOf("ROOM-c", "H", "changed"), "05 33 00 00 00 0C")}, {"Room-C"}},
        ResumeCase{
            "AnotherDeviceUnderTheName", {WithNeuronId(ResultOf("Room-C", "H", "changed"), "05 33 00 00 00 0D")}, {}},
        ResumeCase{"ALineWithoutTheNeuronId", {ResultOf("Room-C", "H", "changed")}, {}},
        ResumeCase{"WrittenSinceUnderTheNameInAnotherCase",
                   {WithNeuronId(ResultOf("Room-C", "H", "changed"), "05 33 00 00 00 0C"), WriteOf("room-c", 55)},
                   {}}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

// The sheet's writes in "zr3-host run" go to the log given with --log, with the page's last
// reads as the bytes before; "zr3-host log" lists them.
TEST(WriteLogTest, TheSheetsWritesInARunAreLogged)
{
    TempFolder folder;
    // A run script with one command per line: the single value typed here leads to the eight
    // writes checked below, in that order.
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
    std::vector<LONG> nvs;
    for (const WriteLogEntry& entry : Events(log, WriteLogEntry::WriteEvent)) {
        EXPECT_EQ(entry.command, "run");
        EXPECT_TRUE(entry.before) << "the page read NV " << entry.nv << " when it was shown";
        nvs.push_back(entry.nv);
    }
    EXPECT_EQ(nvs, (std::vector<LONG>{25, 24, 55, 54, 40, 41, 13, 48}));

    // A second process reads the log from the file alone. NV 55 shows as 14 -> 4B: 14 is what the
    // page read before the write, and 4B is 75, twice the 37.5 typed.
    const HostRun listing = RunHost({"log", "--log", log}, folder.Path());
    EXPECT_EQ(listing.exitStatus, 0);
    EXPECT_THAT(listing.out, HasSubstr("built-in node  run  NV 55  14 -> 4B  ok\n"));
}
} // namespace
