// What fleet commands show for many nodes: names in natural order, the end table and summary,
// the progress bar (on a pseudo-terminal too) and piped output.
#include "host/base/NaturalOrder.h"
#include "host/base/TerminalText.h"
#include "host/profile/ApplyProgress.h"
#include "host/profile/ApplySummary.h"
#include "tests/profile/ProfileCommandFixture.h"

#include <gmock/gmock.h>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace {
using testing::HasSubstr;
using testing::Not;
using Strings = std::vector<std::string>;

Strings Lines(const std::string& text)
{
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(NaturalOrderTest, ListsNumbersByValueAndLettersInAnyCase)
{
    Strings names{"room-10", "room-2",  "Room-1", "room-100", "hall",
                  "room-2b", "room-02", "room-9", "Hall 3",   "hall 20"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names,
              (Strings{"hall", "Hall 3", "hall 20", "Room-1", "room-02", "room-2", "room-2b", "room-9", "room-10",
                       "room-100"}));
}

TEST(NaturalOrderTest, FloorAndRoomNumbersCompareEachByValue)
{
    EXPECT_TRUE(NaturalLess("room 2.9", "room 2.14"));
    EXPECT_TRUE(NaturalLess("room 2.14", "room 10.1"));
    EXPECT_FALSE(NaturalLess("room-10", "room-10"));
    EXPECT_TRUE(NaturalLess("room-99999999999999999999", "room-100000000000000000000")) << "longer than any integer";
}

// The sort key orders every pair of names as NaturalLess does, names it holds equal by their
// bytes; among them digits beside the characters on either side of the digits' place ('/' and
// ':'), leading zeros, numbers at either end, other cases and bytes above 0x7F.
TEST(NaturalOrderTest, SortKeysOrderAsNaturalLess)
{
    Strings names{"",         "0",   "00", "000", "1",    "01",       "a",         "A",         "a0",
                  "a00",      "a/",  "a:", "a 1", "a1",   "a01",      "a001b",     "a1b",       "a1/",
                  "a1:",      "a10", "a9", "a9z", "A9Z",  "b",        "room-2",    "room-10",   "Room-10",
                  "room-010", "7",   "7x", "x7",  "x07y", "room 2.9", "room 2.14", "r\xc3\xa9", "re"};
    names.push_back("room-99999999999999999999");
    names.push_back("room-100000000000000000000");
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const std::string keyA = NaturalSortKey(a);
            const std::string keyB = NaturalSortKey(b);
            EXPECT_EQ(NaturalLess(a, b), keyA < keyB || (keyA == keyB && a < b)) << "'" << a << "' and '" << b << "'";
        }
    Strings byKey = names;
    SortNaturally(byKey, [](const std::string& name) -> const std::string& { return name; });
    Strings byLess = names;
    std::sort(byLess.begin(), byLess.end(), NaturalLess);
    EXPECT_EQ(byKey, byLess);
}

struct FitCase {
    const char* text;
    std::size_t columns;
    const char* fitted;
};

TEST(TerminalTextTest, ALineIsCutToTheColumnsEndingInAnEllipsis)
{
    for (const FitCase& c :
         {FitCase{"room-1  changed", 0, "room-1  changed"}, FitCase{"room-1  changed", 15, "room-1  changed"},
          FitCase{"room-1  changed", 10, "room-1  c…"}, FitCase{"Zone 1: größer", 12, "Zone 1: grö…"}}) {
        EXPECT_EQ(FittedTo(c.text, c.columns), c.fitted) << c.text << " in " << c.columns;
        EXPECT_LE(DisplayWidth(FittedTo(c.text, c.columns)), c.columns == 0 ? 100 : c.columns);
    }
}

// A run's nodes and how each ended; the failed ones are the given numbers.
struct FinishedRun {
    std::vector<NodeTarget> nodes;
    std::vector<NodeOutcome> outcomes;

    FinishedRun(int count, std::vector<int> failed)
    {
        // Listed out of order, as jobs finish.
        for (int i = count; i >= 1; --i) {
            nodes.push_back({"room-" + std::to_string(i), "", ""});
            const bool fails = std::find(failed.begin(), failed.end(), i) != failed.end();
            outcomes.push_back(fails
                                   ? NodeOutcome{NodeResult::Failed,
                                                 {},
                                                 "the node does not answer: no answer to "
                                                 "the read of NV 1 after 3 tries"}
                                   : NodeOutcome{NodeResult::Changed, {"Zone 1: Min light level (Light 1 and 2)"}, ""});
        }
    }
};

TEST(ApplyTableTest, ListsFailedNodesFirstThenTheOthersInNaturalOrderEachOnOneLineOfTheWidth)
{
    const FinishedRun run(12, {10, 7});
    std::ostringstream out;
    PrintApplyTable(out, run.nodes, run.outcomes, 40);
    const Strings lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 13u);
    Strings names;
    for (const std::string& line : lines) {
        EXPECT_LE(DisplayWidth(line), 40u) << line;
        names.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(names,
              (Strings{"node", "room-7", "room-10", "room-1", "room-2", "room-3", "room-4", "room-5", "room-6",
                       "room-8", "room-9", "room-11", "room-12"}));
    EXPECT_EQ(lines[1], "room-7   failed        the node does no…");
}

TEST(ApplyTableTest, WithoutALimitALineKeepsAllItsFields)
{
    const FinishedRun run(2, {});
    std::ostringstream out;
    PrintApplyTable(out, run.nodes, run.outcomes, 0);
    EXPECT_THAT(out.str(), HasSubstr("room-1  changed       Zone 1: Min light level (Light 1 and 2)\n"));
}

struct CountsCase {
    const char* name;
    int nodes;
    std::vector<int> failed;
    const char* expected; // the summary's lines
};

class ApplyCountsTest : public testing::TestWithParam<CountsCase> {};

TEST_P(ApplyCountsTest, NameTheFailedNodesAndTheCommandThatRetriesThem)
{
    const FinishedRun run(GetParam().nodes, GetParam().failed);
    std::ostringstream out;
    PrintApplyCounts(out, run.nodes, run.outcomes, [](const Strings& failed) {
        std::string command = "retry";
        for (const std::string& node : failed)
            command += " " + node;
        return command;
    });
    EXPECT_EQ(out.str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ApplyCountsTest,
    testing::Values(
        CountsCase{"NoneFailed", 3, {}, "3 nodes, 3 changed\n"},
        CountsCase{"OneFailed",
                   200,
                   {117},
                   "200 nodes, 199 changed, 1 failed\n"
                   "failed: room-117\n"
                   "retry the failed ones: retry room-117\n"},
        CountsCase{"TenFailed",
                   20,
                   {20, 19, 18, 17, 16, 15, 14, 13, 12, 2},
                   "20 nodes, 10 changed, 10 failed\n"
                   "failed: room-2, room-12, room-13, room-14, room-15, room-16, room-17, room-18, room-19, "
                   "room-20\n"
                   "retry the failed ones: retry room-2 room-12 room-13 room-14 room-15 room-16 room-17 "
                   "room-18 room-19 room-20\n"},
        CountsCase{"MoreThanTenFailed",
                   13,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                   "13 nodes, 1 changed, 12 failed\n"
                   "failed: room-1, room-2, room-3, room-4, room-5, room-6, room-7, room-8, room-9, room-10 "
                   "and 2 more\n"
                   "retry the failed ones: retry room-1 room-2 room-3 room-4 room-5 room-6 room-7 room-8 "
                   "room-9 room-10 room-11 room-12\n"}),
    [](const testing::TestParamInfo<CountsCase>& info) { return info.param.name; });

TEST(ShellWordTest, QuotesOnlyWhatTheShellWouldSplitOrExpand)
{
    EXPECT_EQ(ShellWord("room-7"), "room-7");
    EXPECT_EQ(ShellWord("/tmp/site.json"), "/tmp/site.json");
    EXPECT_EQ(ShellWord("room 2.14"), "'room 2.14'");
    EXPECT_EQ(ShellWord("Bob's $office"), "'Bob'\\''s $office'");
    EXPECT_EQ(ShellWord(""), "''");
}

using ProgressState = ApplyProgress::State;

struct BarCase {
    const char* name;
    ProgressState state;
    const char* shown; // at 200 columns
};

class ProgressBarTest : public testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarTest, FitsEveryWidthLeavingTheLastColumnFree)
{
    for (const std::size_t columns : {200u, 80u, 50u, 40u, 30u, 12u}) {
        const std::string text = ApplyProgress::BarText(GetParam().state, columns);
        EXPECT_LT(DisplayWidth(text), columns) << text;
        EXPECT_THAT(text, HasSubstr(std::to_string(GetParam().state.done) + "/")) << "at " << columns;
        if (columns >= 40) {
            EXPECT_THAT(text, HasSubstr(std::to_string(GetParam().state.failed) + " failed")) << "at " << columns;
            EXPECT_THAT(text, HasSubstr(GetParam().state.stopping ? "stopping…" : "left")) << "at " << columns;
        }
    }
    EXPECT_THAT(ApplyProgress::BarText(GetParam().state, 200), HasSubstr(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(, ProgressBarTest,
                         testing::Values(BarCase{"Small",
                                                 {12, 200, 1, std::chrono::seconds(31), false},
                                                 "] 12/200 nodes, 1 failed, about 0:31 left"},
                                         BarCase{"Large",
                                                 {999, 1000, 120, std::chrono::seconds(3599), false},
                                                 "] 999/1000 nodes, 120 failed, about 59:59 left"},
                                         BarCase{"Stopping",
                                                 {1000, 10000, 1000, std::chrono::seconds(1), true},
                                                 "] 1000/10000 nodes, 1000 failed, stopping…"}),
                         [](const testing::TestParamInfo<BarCase>& info) { return info.param.name; });

// A bar drawn with a clock the test moves.
struct FakeClockBar {
    std::chrono::steady_clock::time_point now{};
    std::atomic<bool> stop{false};
    std::ostringstream out;
    ApplyProgress progress;

    explicit FakeClockBar(std::size_t total)
        : progress(out, total, ApplyProgress::Settings{[] { return 80; }, &stop, [this] { return now; }, false, {}})
    {
    }
    // What the last redraw shows.
    std::string Shown() const
    {
        const std::string text = out.str();
        return text.substr(text.rfind('\r') + 1);
    }
};

TEST(ProgressEstimateTest, ComesWithTheFirstNodeDoneAndCountsDownEachSecond)
{
    FakeClockBar bar(10);
    EXPECT_THAT(bar.Shown(), Not(HasSubstr("left")));
    bar.now += std::chrono::seconds(5);
    bar.progress.NodeDone({"room-1", "", ""}, {NodeResult::Changed, {}, ""});
    EXPECT_THAT(bar.Shown(), HasSubstr("1/10 nodes, 0 failed, about 0:45 left"));
    bar.now += std::chrono::seconds(1);
    bar.progress.Tick();
    EXPECT_THAT(bar.Shown(), HasSubstr("about 0:44 left"));
    bar.now += std::chrono::seconds(1);
    bar.progress.NodeDone({"room-2", "", ""}, {NodeResult::Failed, {}, "no answer"});
    EXPECT_THAT(bar.Shown(), HasSubstr("2/10 nodes, 1 failed, about 0:28 left"));
}

TEST(ProgressEstimateTest, AStopShowsAtTheNextTick)
{
    FakeClockBar bar(10);
    bar.stop = true;
    bar.progress.Tick();
    EXPECT_THAT(bar.Shown(), HasSubstr("0/10 nodes, 0 failed, stopping…"));
    bar.progress.Finish();
    EXPECT_EQ(bar.out.str().back(), '\n');
}

// profile apply on a fleet with two nodes that do not answer.
class FleetOutputTest : public ProfileCommandFixture {
protected:
    FleetOutputTest() : ProfileCommandFixture(12) {}

    std::string DifferingProfile()
    {
        const std::string profile = SaveFrom("room-01");
        for (int i = 1; i <= 12; ++i)
            SetValue(TestFleet::NameOf(i), 55, "28");
        fleet["room-10"].node.SetReadFailing(1, true);
        fleet["room-07"].node.SetReadFailing(1, true);
        return profile;
    }
};

TEST_F(FleetOutputTest, PipedPrintsALinePerNodeThenTheSummaryWithoutTheTable)
{
    const std::string profile = DifferingProfile();
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--jobs", "3"}), 1);
    const Strings lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 12u + 3u) << out.str();
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_THAT(lines[i], testing::MatchesRegex("room-[0-9]+: (changed|failed): .*"));
    EXPECT_EQ(lines[12], "12 nodes, 10 changed, 2 failed");
    EXPECT_EQ(lines[13], "failed: room-07, room-10");
    EXPECT_EQ(lines[14],
              "retry the failed ones: zr3-host profile apply " + profile +
                  " --node room-07 --node room-10 --module " ZR3_MODULE_PATH " --log " + LogPath() + " --jobs 3");
}

TEST_F(FleetOutputTest, MoreFailedNodesThanAreNamedAreRetriedByResumingTheSameRun)
{
    const std::string profile = DifferingProfile();
    for (int i = 1; i <= 11; ++i)
        fleet[TestFleet::NameOf(i)].node.SetReadFailing(1, true);
    EXPECT_EQ(Run({"profile", "apply", profile, "--all"}), 1);
    EXPECT_THAT(out.str(),
                HasSubstr("12 nodes, 1 changed, 11 failed\n"
                          "failed: room-01, room-02, room-03, room-04, room-05, room-06, room-07, room-08, "
                          "room-09, room-10 and 1 more\n"
                          "retry the failed ones: zr3-host profile apply " +
                          profile + " --all --resume --module "));
}

TEST_F(FleetOutputTest, PipedWithTableAlsoPrintsTheTableFailedFirst)
{
    const std::string profile = DifferingProfile();
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--table"}), 1);
    EXPECT_THAT(out.str(),
                HasSubstr("node     result        fields or problem\n"
                          "room-07  failed        reading NV 1 failed: the read failed\n"
                          "room-10  failed        reading NV 1 failed: the read failed\n"
                          "room-01  changed"));
}

TEST_F(FleetOutputTest, JsonOfDiffAndApplyHasANodeAndItsResultOnEachLine)
{
    const std::string profile = DifferingProfile();
    EXPECT_EQ(Run({"profile", "apply", profile, "--node", "room-07", "--node", "room-02", "--json"}), 1) << err.str();
    EXPECT_EQ(
        out.str(),
        R"j({"fields":["Zone 1: Min light level (Light 1 and 2)"],"neuron_id":"05 33 00 00 00 02","node":"room-02","result":"changed"})j"
        "\n"
        R"j({"fields":[],"neuron_id":"05 33 00 00 00 07","node":"room-07","problem":"reading NV 1 failed: the read failed","result":"failed"})j"
        "\n")
        << "one job takes the nodes in natural order";
    SetValue("room-03", 55, "28");
    EXPECT_EQ(Run({"profile", "diff", profile, "--node", "room-03", "--node", "room-07", "--json"}), 3);
    EXPECT_EQ(
        out.str(),
        R"j({"fields":[{"field":"Zone 1: Min light level (Light 1 and 2)","node":"20","profile":"10"}],"neuron_id":"05 33 00 00 00 03","node":"room-03","result":"differs"})j"
        "\n"
        R"j({"neuron_id":"05 33 00 00 00 07","node":"room-07","problem":"reading NV 1 failed: the read failed","result":"cannot be read"})j"
        "\n");
}

// A pseudo-terminal of a given width; what the command writes to it is read back from its
// other side.
class PseudoTerminal {
public:
    explicit PseudoTerminal(int columns)
    {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 24;
        EXPECT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, &size), 0);
        m_reader = std::thread([this] { Drain(); });
    }
    ~PseudoTerminal()
    {
        if (m_reader.joinable())
            Close();
    }

    int Slave() const { return m_slave; }
    // Closes the terminal's side and returns all it showed.
    std::string Close()
    {
        ::close(m_slave);
        m_reader.join();
        ::close(m_master);
        return m_shown;
    }

private:
    void Drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                return; // EIO once the slave side is closed
            m_shown.append(buffer, static_cast<std::size_t>(count));
        }
    }

    int m_master = -1;
    int m_slave = -1;
    std::thread m_reader;
    std::string m_shown;
};

// Each line the terminal shows with what redraws it in place ("\r") cut into its drawings,
// the clearing to the end of the line taken out.
std::vector<Strings> Drawings(std::string shown)
{
    for (std::size_t at; (at = shown.find("\x1b[K")) != std::string::npos;)
        shown.erase(at, 3);
    std::vector<Strings> lines;
    for (const std::string& line : Lines(shown)) {
        Strings drawings;
        std::istringstream in(line);
        for (std::string drawing; std::getline(in, drawing, '\r');)
            if (!drawing.empty())
                drawings.push_back(drawing);
        lines.push_back(drawings);
    }
    return lines;
}

class FleetOnTerminalTest : public FleetOutputTest, public testing::WithParamInterface<int> {};

TEST_P(FleetOnTerminalTest, TheBarRedrawsInPlaceAndNoLineIsWiderThanTheTerminal)
{
    const std::string profile = DifferingProfile();
    const int width = GetParam();
    PseudoTerminal terminal(width);
    columns = [&terminal] { return TerminalColumns(terminal.Slave()); };
    __gnu_cxx::stdio_filebuf<char> buffer(::dup(terminal.Slave()), std::ios::out);
    std::ostream shownOut(&buffer);
    // The fixture's out is where the command writes; here it goes through the terminal.
    std::ostream& commandOut = out;
    std::streambuf* saved = commandOut.rdbuf(shownOut.rdbuf());
    EXPECT_EQ(Run({"profile", "apply", profile, "--all", "--jobs", "2"}), 1);
    commandOut.rdbuf(saved);
    shownOut.flush();
    buffer.close();
    const std::vector<Strings> lines = Drawings(terminal.Close());

    ASSERT_GE(lines.size(), 1u + 1u + 12u + 3u);
    const Strings& bar = lines.front();
    EXPECT_GE(bar.size(), 13u) << "drawn at the start and after each node, in one line";
    EXPECT_THAT(bar.back(), HasSubstr("12/12"));
    EXPECT_THAT(lines[1].front(), testing::StartsWith("node "));
    EXPECT_THAT(lines[2].front(), testing::StartsWith("room-07  failed"));
    // All but the retry hint, which stays whole to be copied.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        for (const std::string& drawing : lines[i])
            EXPECT_LE(DisplayWidth(drawing), static_cast<std::size_t>(width)) << drawing;
    }
    EXPECT_EQ(lines[lines.size() - 3].front(), "12 nodes, 10 changed, 2 failed");
}

INSTANTIATE_TEST_SUITE_P(, FleetOnTerminalTest, testing::Values(40, 80, 200));
} // namespace
