// zr3-host run on command lines it refuses: nothing on standard output, exit status 2, and on
// standard error what is wrong, then the command's synopsis or where to find the commands.
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and its whole expected answer. The name becomes the last part of the test's
// name, so it must be unique in the table and hold only letters, digits and underscores. The
// arguments are the words after the program's name.
struct BadLine {
    const char* name;
    std::vector<std::string> arguments;
    std::string err; // all of standard error
};

// googletest finds this by the type of its argument and uses it when it shows a case, in place of
// a dump of the struct's bytes.
void PrintTo(const BadLine& c, std::ostream* out) { *out << c.name << " " << PrintedValue(c.arguments); }

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsRefusedSayingWhatIsWrong)
{
    // Declared inside the test, so each case runs with a folder of its own and no two cases share
    // one.
    TempFolder folder;

    const HostRun run = RunHost(GetParam().arguments, folder.Path());

    // These are expectations, not assertions, so that a wrong exit status still lets the two texts
    // be compared and shown.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    // The text is compared whole, so a message that is right but followed by the wrong synopsis,
    // or by an extra line, fails too.
    EXPECT_EQ(run.err, GetParam().err);
}

// The ending for lines that settle on no command whose synopsis could be shown. A wrong option of
// 'help' ends with it as well, although that command is known.
const std::string kOverview = "Try 'zr3-host --help' for the commands.\n";
// Spelled out by hand, not built from the program's own tables, so a new option of 'nodes' has to
// be added here too.
const std::string kNodes = "usage: zr3-host nodes [--check] [--names | --csv | --json] [--timeout MS] [--retries N]\n"
                           "Run 'zr3-host help nodes' for more.\n";
// Here "--node NODE" stands without dots: 'profile save' takes one node, and the case that gives
// both a and b is refused for that.
const std::string kProfileSave =
    "usage: zr3-host profile save (--node NODE | --simulated) [--partial] [--module MODULE] "
    "[--timeout MS] [--retries N] FILE\n"
    "Run 'zr3-host help profile save' for more.\n";
// Here the dots in "--node NODE..." mark an option that may be repeated, while --all beside it may
// be given once. The cases with a second --all and with a bad --jobs end with this text.
const std::string kProfileDiff = "usage: zr3-host profile diff FILE (--node NODE... | --all | --simulated) [--jobs K] "
                                 "[--json] [--module MODULE] [--timeout MS] [--retries N]\n"
                                 "Run 'zr3-host help profile diff' for more.\n";
// The synopsis does not name --network, but neither does the one of 'nodes', which takes it. That
// 'log' refuses the option is therefore shown by the case's first line, not by this text.
const std::string kLog = "usage: zr3-host log [--node NODE] [--since TIME] [--log FILE]\n"
                         "Run 'zr3-host help log' for more.\n";

// The empty first argument leaves the tests without a prefix, and the last one names each after
// its case. What has been recognised before the error decides the ending: "nodse" names no command
// and gets the overview, while "nodes --chek" gets the synopsis of 'nodes'. A common option
// without its value, as "--registry" alone, is taken for an unknown command. "--timeout=5" fails
// because 5 is below the lower limit of 16, and a common option counts as repeated even when its
// two uses stand on either side of the command.
INSTANTIATE_TEST_SUITE_P(
    , BadCommandLine,
    ::testing::Values(
        BadLine{"NoCommand", {}, "zr3-host: no command given\n" + kOverview},
        BadLine{"MistypedCommand", {"nodse"}, "zr3-host: unknown command 'nodse'; did you mean 'nodes'?\n" + kOverview},
        BadLine{"MistypedSecondWord",
                {"lon", "discovr"},
                "zr3-host: unknown command 'lon discovr'; did you mean 'lon discover'?\n" + kOverview},
        BadLine{"GroupAlone",
                {"lon"},
                "zr3-host: 'lon' needs one of: discover, commission, address, forget, key\n" + kOverview},
        BadLine{"MistypedProfileCommand",
                {"profile", "sav"},
                "zr3-host: unknown profile command 'sav'; did you mean 'save'?\n" + kOverview},
        BadLine{"OptionForACommand", {"--frob"}, "zr3-host: unknown command '--frob'\n" + kOverview},
        BadLine{"CommonOptionWithoutItsValue", {"--registry"}, "zr3-host: unknown command '--registry'\n" + kOverview},
        BadLine{"MistypedOption",
                {"nodes", "--chek"},
                "zr3-host: '--chek' is not an option of 'nodes'; did you mean '--check'?\n" + kNodes},
        BadLine{"SwitchGivenAValue",
                {"nodes", "--check=yes"},
                "zr3-host: '--check' takes no value; give it alone, without '='\n" + kNodes},
        BadLine{"ValueMissing", {"nodes", "--timeout"}, "zr3-host: '--timeout' needs a value\n" + kNodes},
        BadLine{"ValueEmptyAfterEquals",
                {"nodes", "--timeout="},
                "zr3-host: '--timeout' needs a value, not an empty text\n" + kNodes},
        BadLine{"NumberOutOfRangeAfterEquals",
                {"nodes", "--timeout=5"},
                "zr3-host: '--timeout' needs a transmit timer in milliseconds from 16 to 3072\n" + kNodes},
        BadLine{"OptionRepeated",
                {"nodes", "--timeout", "64", "--timeout", "3000"},
                "zr3-host: 'nodes' takes one --timeout\n" + kNodes},
        BadLine{"CommonOptionBeforeAndAfterTheCommand",
                {"--network", "a.db", "nodes", "--network=b.db"},
                "zr3-host: 'nodes' takes one --network\n" + kNodes},
        BadLine{"CommonOptionBeforeAMistypedCommand",
                {"--registry=r.db", "nodse"},
                "zr3-host: unknown command 'nodse'; did you mean 'nodes'?\n" + kOverview},
        BadLine{"CommonOptionBeforeAProfileCommand",
                {"--registry", "r.db", "profile", "save", "--frob"},
                "zr3-host: '--frob' is not an option of 'profile save'\n" + kProfileSave},
        BadLine{"StoreOptionOfACommandWithoutStores",
                {"--network=n.db", "log"},
                "zr3-host: '--network' is not an option of 'log'\n" + kLog},
        BadLine{"ProfileNumberNotANumber",
                {"profile", "diff", "p.json", "--all", "--jobs", "x"},
                "zr3-host: '--jobs' needs a number of jobs from 1 to 256, not 'x'\n" + kProfileDiff},
        BadLine{"ProfileSwitchRepeated",
                {"profile", "diff", "p.json", "--all", "--all"},
                "zr3-host: 'profile diff' takes one --all\n" + kProfileDiff},
        BadLine{"ProfileOnceOnlyListRepeated",
                {"profile", "save", "p.json", "--node", "a", "--node", "b"},
                "zr3-host: 'profile save' takes one --node\n" + kProfileSave},
        BadLine{"HelpOnAMistypedCommand",
                {"help", "nodse"},
                "zr3-host: no command 'nodse'; did you mean 'nodes'?\n"
                "usage: zr3-host help [COMMAND]\nRun 'zr3-host help help' for more.\n"},
        BadLine{"MistypedOptionOfHelp",
                {"help", "--command"},
                "zr3-host: '--command' is not an option of 'help'; did you mean '--commands'?\n" + kOverview},
        BadLine{"ArgumentTooMany",
                {"wink", "a", "b"},
                "zr3-host: unexpected argument 'b' after 'wink'\n"
                "usage: zr3-host wink NODE [--timeout MS] [--retries N]\nRun 'zr3-host help wink' for more.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
