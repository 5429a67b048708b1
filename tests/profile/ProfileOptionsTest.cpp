// The command line of the profile commands and of "zr3-host log".
#include "host/options/ProfileOptions.h"
#include "tests/support/Argv.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Words are split at white space alone, with no quoting, so an argument can neither hold a blank
// nor be empty. The first word is the command itself; no program name goes before it. A line
// ending in "--log " therefore yields "--log" as its last word, with no value after it.
Expected<ProfileOptions> Parse(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    Argv argv(arguments);
    return ParseProfileOptions(argv.Count(), argv.Values());
}

TEST(ProfileOptionsTest, ApplyTakesItsNodesJobsAndSwitches)
{
    const auto options = Parse("profile apply p.json --node a --node b --jobs 8 --dry-run --resume --log l.jsonl");
    // ASSERT leaves the test before options-> is used on a result that holds no options. The
    // streamed Error() is evaluated only when the check fails.
    ASSERT_TRUE(options) << options.Error();
    EXPECT_EQ(options->command, "apply");
    EXPECT_EQ(options->file, "p.json");
    // Vectors compare element by element, so the repeated --node values must keep the order in
    // which they were typed.
    EXPECT_EQ(options->nodes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(options->jobs, 8);
    EXPECT_TRUE(options->dryRun && options->resume);
    EXPECT_EQ(options->log, "l.jsonl");
}

TEST(ProfileOptionsTest, SimulatedNamesTheBuiltInNode)
{
    // The switch stands before FILE on purpose of the check: were p.json taken as a value of
    // --simulated, the command would be left without its FILE.
    const auto options = Parse("profile save --simulated p.json");
    ASSERT_TRUE(options) << options.Error();
    EXPECT_TRUE(options->simulated);
    EXPECT_TRUE(options->nodes.empty());
}

TEST(ProfileOptionsTest, TimerAndRetriesAreForEveryProfileCommand)
{
    for (const char* command : {"save", "diff", "apply"}) {
        // One --node suits all three commands, since each needs a node and save takes no more than
        // one. 300 and 6 lie inside the accepted ranges, 16 to 3072 and 0 to 15.
        const auto options = Parse(std::string("profile ") + command + " p.json --node a --timeout 300 --retries 6");
        ASSERT_TRUE(options) << command << ": " << options.Error();
        EXPECT_EQ(options->timeoutMs, 300);
        EXPECT_EQ(options->retries, 6);
    }
}

struct BadLine {
    const char* line;
    const char* error;
};

// googletest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BadLine. Without it a failure would show the raw bytes of the struct, which are just two
// pointers.
void PrintTo(const BadLine& c, std::ostream* out)
{
    *out << "{line " << PrintedValue(c.line) << ", error " << PrintedValue(c.error) << "}";
}

class ProfileOptionsUsageTest : public testing::TestWithParam<BadLine> {};

TEST_P(ProfileOptionsUsageTest, IsRefusedWithWhatIsWrong)
{
    const auto options = Parse(GetParam().line);
    ASSERT_FALSE(options);
    // The whole message is compared, so a change of wording or of a range means changing the table
    // below as well.
    EXPECT_EQ(options.Error(), GetParam().error);
}

// The prefix is empty and no name generator is given, so cases are numbered by position and a line
// put in the middle renumbers those after it. Some lines have two faults and fix which one is
// reported: "--jobs 0" names no node either, yet the bad number wins. "profile diff p.json --jobs
// 2" gets as far as the missing node, which shows that diff accepts --jobs. In the "load" case the
// input holds one escape byte, while the expected text holds the four printable characters \x1B.
INSTANTIATE_TEST_SUITE_P(
    , ProfileOptionsUsageTest,
    testing::Values(BadLine{"profile", "'profile' needs save, diff or apply"},
                    BadLine{"profile load p.json", "unknown profile command 'load'"},
                    BadLine{"profile diff", "'profile diff' needs a profile FILE"},
                    BadLine{"profile diff a.json b.json", "unexpected 'b.json' after FILE"},
                    BadLine{"profile save --node a --node b p.json", "'profile save' takes one --node"},
                    BadLine{"profile save --all p.json", "'--all' is not an option of 'profile save'"},
                    BadLine{"profile diff p.json --dry-run", "'--dry-run' is not an option of 'profile diff'"},
                    BadLine{"profile apply p.json --node a --all", "give either --node or --all, not both"},
                    BadLine{"profile apply p.json --jobs 0", "'--jobs' needs a number of jobs from 1 to 256, not '0'"},
                    BadLine{"profile apply p.json --jobs x", "'--jobs' needs a number of jobs from 1 to 256, not 'x'"},
                    BadLine{"profile apply p.json --node", "'--node' needs a value"},
                    BadLine{"profile apply p.json --timeout 8",
                            "'--timeout' needs a transmit timer in milliseconds from 16 to 3072, not '8'"},
                    BadLine{"profile diff p.json --retries 99",
                            "'--retries' needs a number of retries from 0 to 15, not '99'"},
                    BadLine{"log --timeout 100", "'--timeout' is not an option of 'log'"},
                    BadLine{"log --module m.so", "'--module' is not an option of 'log'"},
                    BadLine{"log extra", "unexpected 'extra' after the command"},
                    BadLine{"profile apply p.json --log ", "'--log' needs a value"},
                    BadLine{"profile load\x1b[2J", "unknown profile command 'load\\x1B[2J'"},
                    // The built-in simulated node only when asked for by name.
                    BadLine{"profile save p.json",
                            "'profile save' needs the node to read: --node NODE, or --simulated for the built-in "
                            "simulated node"},
                    BadLine{"profile diff p.json --jobs 2",
                            "'profile diff' needs the nodes to work on: --node NODE, --all, or --simulated for the "
                            "built-in simulated node"},
                    BadLine{"profile apply p.json --dry-run",
                            "'profile apply' needs the nodes to work on: --node NODE, --all, or --simulated for the "
                            "built-in simulated node"},
                    BadLine{"profile apply p.json --simulated --all",
                            "--simulated names the built-in simulated node; give it without --node and --all"},
                    BadLine{"profile save --simulated --node a p.json",
                            "--simulated names the built-in simulated node; give it without --node and --all"},
                    BadLine{"log --simulated", "'--simulated' is not an option of 'log'"}));
} // namespace
