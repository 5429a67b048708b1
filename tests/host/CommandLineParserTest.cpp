// The one command-line parser as zr3-host's commands use it: values after '=' as after a blank,
// switches that refuse a value, the nearest command or option suggested for a mistyped one, the
// options each command takes and how many arguments; and that the usage texts list the options
// the parser takes.
#include "host/options/HostHelp.h"
#include "host/options/HostOptions.h"
#include "host/options/ProfileOptions.h"
#include "tests/support/Argv.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The dash keeps a value that was not given apart from one that is 0, which a plain default would
// not.
template <typename T>
std::string Shown(const std::optional<T>& value)
{
    return value ? std::to_string(*value) : "-";
}

// Puts the options into one line so that two parses can be compared, and a failure read, as text.
// Only what is listed here is compared: a case about a field that is left out, such as the further
// words, would prove nothing about it. The two switches print as adjoining digits, so "10" is
// check without all.
std::string Described(const HostOptions& o)
{
    std::ostringstream text;
    text << o.command << "|" << o.argument << "|" << o.module << "|" << o.node << "|" << o.registry << "|" << o.network
         << "|" << o.plan << "|" << o.jobs << "|" << o.listenMs << "|" << Shown(o.nodeNumber) << "|"
         << (o.domain ? o.domain->Text() : "-") << "|" << Shown(o.timeoutMs) << "|" << o.check << o.all;
    return text.str();
}

// The same for a profile command, whose options are a type of their own. Of the nodes only the
// count and the first are shown: three nodes beginning with a give "|3|a|".
std::string Described(const ProfileOptions& o)
{
    std::ostringstream text;
    text << o.command << "|" << o.file << "|" << o.nodes.size() << "|" << (o.nodes.empty() ? "" : o.nodes[0]) << "|"
         << o.jobs << "|" << o.all << o.json << "|" << o.network;
    return text.str();
}

// What zr3-host makes of the words: the options described, or the error.
std::string Parsed(const std::vector<std::string>& words)
{
    // Holds the words in the form main receives them. It lives until the function returns, and the
    // result is a text of its own.
    Argv argv(words);
    // The empty check comes first because front() may not be called on an empty vector. Profile
    // commands have their own parser, chosen by the first word, so every table below can mix both
    // kinds.
    if (!words.empty() && IsProfileCommand(words.front().c_str())) {
        const auto options = ParseProfileOptions(argv.Count(), argv.Values());
        return options ? Described(*options) : "error: " + options.Error();
    }
    const auto options = ParseHostOptions(argv.Count(), argv.Values());
    return options ? Described(*options) : "error: " + options.Error();
}

// Two spellings of one command line that must parse to the same options. The name becomes part of
// the test's name.
struct SameCase {
    const char* name;
    std::vector<std::string> attached; // values after '='
    std::vector<std::string> spaced;   // the same values as words of their own
};

// Prints the attached form alone, which with the name is enough to find the case.
void PrintTo(const SameCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", attached " << PrintedValue(c.attached) << "}";
}

class CommandLineParserAttachedValue : public ::testing::TestWithParam<SameCase> {};

TEST_P(CommandLineParserAttachedValue, ReadsAsTheValueInAWordOfItsOwn)
{
    const std::string attached = Parsed(GetParam().attached);

    // Checked before the comparison, since two parses failing with the same message would also be
    // equal. Searching backwards from position 0 finds the text only at the very start.
    EXPECT_EQ(attached.rfind("error: ", 0), std::string::npos) << attached;
    EXPECT_EQ(attached, Parsed(GetParam().spaced));
}

// The value runs from the first equals sign to the end of the word, so "--node=a=b" gives the node
// "a=b". The domain may be empty in either form, unlike --module, whose empty value the next table
// refuses. Common options are tried before the command, and for a profile command after it.
INSTANTIATE_TEST_SUITE_P(
    , CommandLineParserAttachedValue,
    ::testing::Values(SameCase{"ValuesOfACommand",
                               {"lon", "commission", "--plan=site.csv", "--jobs=8", "--timeout=200"},
                               {"lon", "commission", "--plan", "site.csv", "--jobs", "8", "--timeout", "200"}},
                      SameCase{"CommonOptionBeforeTheCommand",
                               {"--network=n.db", "--registry", "r.db", "nodes", "--check"},
                               {"--network", "n.db", "--registry", "r.db", "nodes", "--check"}},
                      SameCase{"ValueHoldingAnEqualsSign", {"open", "--node=a=b"}, {"open", "--node", "a=b"}},
                      SameCase{"EmptyDomain", {"lon", "address", "--domain="}, {"lon", "address", "--domain", ""}},
                      SameCase{"ProfileCommand",
                               {"profile", "apply", "p.json", "--node=room-1", "--jobs=4", "--network=n.db"},
                               {"profile", "apply", "p.json", "--node", "room-1", "--jobs", "4", "--network", "n.db"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line and the message it must be refused with, without the "zr3-host: " and the usage
// lines that the program itself puts around it.
struct RefusedCase {
    const char* name;
    std::vector<std::string> words;
    std::string error; // the whole message
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << "}";
}

class CommandLineParserRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CommandLineParserRefuses, SayingWhatIsWrong)
{
    // Because the result begins with "error: ", a line that is accepted by mistake fails here and
    // shows the options it was read as.
    EXPECT_EQ(Parsed(GetParam().words), "error: " + GetParam().error);
}

// A suggestion appears only for something near: "node" lacks one letter and "wnik" has two
// swapped, but "frobnicate" gets none. Options are compared with the command's own and the common
// ones, so "--netwrk" leads to --network. One that belongs only to other commands, as --jobs after
// 'wink', is refused without a hint. A repeated option is refused even when its two values are
// written differently, and 'nv' takes three arguments at most, so the fourth is named as
// unexpected.
INSTANTIATE_TEST_SUITE_P(
    , CommandLineParserRefuses,
    ::testing::Values(
        RefusedCase{
            "SwitchGivenAValue", {"nodes", "--check=yes"}, "'--check' takes no value; give it alone, without '='"},
        RefusedCase{"ProfileSwitchGivenAValue",
                    {"profile", "diff", "p.json", "--all=1"},
                    "'--all' takes no value; give it alone, without '='"},
        RefusedCase{"EmptyValueAfterEquals", {"open", "--module="}, "'--module' needs a value, not an empty text"},
        RefusedCase{
            "EmptyCommonValueAfterEquals", {"--network=", "nodes"}, "'--network' needs a value, not an empty text"},
        RefusedCase{"BadValueAfterEquals",
                    {"lon", "commission", "--plan=p.csv", "--jobs=0"},
                    "'--jobs' needs a number of jobs from 1 to 256"},
        RefusedCase{"CommandNearAKnownOne", {"node"}, "unknown command 'node'; did you mean 'nodes'?"},
        RefusedCase{"CommandWithLettersSwapped", {"wnik", "R"}, "unknown command 'wnik'; did you mean 'wink'?"},
        RefusedCase{"TwoWordCommandNearAKnownOne",
                    {"lon", "discovr"},
                    "unknown command 'lon discovr'; did you mean 'lon discover'?"},
        RefusedCase{"CommandFarFromEveryOne", {"frobnicate"}, "unknown command 'frobnicate'"},
        RefusedCase{"OptionNearOneOfTheCommand",
                    {"nodes", "--chek"},
                    "'--chek' is not an option of 'nodes'; did you mean '--check'?"},
        RefusedCase{"OptionNearACommonOne",
                    {"wink", "R", "--netwrk", "n.db"},
                    "'--netwrk' is not an option of 'wink'; did you mean '--network'?"},
        RefusedCase{"OptionOfAnotherCommand", {"wink", "R", "--jobs", "2"}, "'--jobs' is not an option of 'wink'"},
        RefusedCase{"OptionWithValueNearOne",
                    {"run", "s.zr3", "--modul=m.so"},
                    "'--modul' is not an option of 'run'; did you mean '--module'?"},
        RefusedCase{"ProfileOptionNearOne",
                    {"profile", "diff", "p.json", "--al"},
                    "'--al' is not an option of 'profile diff'; did you mean '--all'?"},
        RefusedCase{"ProfileCommandNearOne",
                    {"profile", "aply", "p.json"},
                    "unknown profile command 'aply'; did you mean 'apply'?"},
        RefusedCase{"LogTakesNoStore", {"log", "--network=n.db"}, "'--network' is not an option of 'log'"},
        RefusedCase{"MissingArgument", {"wink", "--timeout=100"}, "'wink' needs a NODE"},
        RefusedCase{"ArgumentPastTheLast", {"wink", "a", "b"}, "unexpected argument 'b' after 'wink'"},
        RefusedCase{
            "ArgumentPastTheOptionalOnes", {"nv", "R", "24", "00", "11"}, "unexpected argument '11' after 'nv'"},
        RefusedCase{"RepeatedOption", {"nodes", "--timeout=64", "--timeout=3000"}, "'nodes' takes one --timeout"},
        RefusedCase{"RepeatedSwitch", {"nodes", "--check", "--check"}, "'nodes' takes one --check"},
        RefusedCase{"CommonOptionBeforeAndAfterTheCommand",
                    {"--network", "a.db", "nodes", "--network=b.db"},
                    "'nodes' takes one --network"},
        RefusedCase{"CommonOptionTwiceBeforeTheCommand",
                    {"--registry=a.db", "--registry", "b.db", "registry"},
                    "'registry' takes one --registry"},
        RefusedCase{"RepeatedProfileOption",
                    {"profile", "apply", "p.json", "--all", "--jobs", "2", "--jobs=3"},
                    "'profile apply' takes one --jobs"},
        RefusedCase{"RepeatedLogOption", {"log", "--since", "1h", "--since", "2d"}, "'log' takes one --since"},
        RefusedCase{"OptionThatHelpDoesNotTake", {"help", "nv", "--x"}, "'--x' is not an option of 'help'"},
        RefusedCase{"OptionOfHelpMistyped",
                    {"help", "--comands"},
                    "'--comands' is not an option of 'help'; did you mean '--commands'?"},
        RefusedCase{"ProfileFilePastTheFirst",
                    {"profile", "save", "--simulated", "a.json", "b.json"},
                    "unexpected 'b.json' after FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineParserArguments, RunOnWhereTheLastTakesEveryFurtherWord)
{
    // The option stands behind the words on purpose: the last argument takes a, b and c but must
    // not swallow it.
    Argv argv({"lon", "key", "push", "a", "b", "c", "--jobs=2"});

    const auto options = ParseHostOptions(argv.Count(), argv.Values());

    ASSERT_TRUE(options) << options.Error();
    EXPECT_EQ(options->words, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(options->jobs, 2);
}

TEST(CommandLineParserLists, TakeEveryValue)
{
    // Read against Described: command diff, file p.json, three nodes of which the first is a, one
    // job, both switches off and no network, which leaves the final bar with nothing after it. The
    // nodes are given in both spellings, which must add to one list.
    EXPECT_EQ(Parsed({"profile", "diff", "p.json", "--node", "a", "--node=b", "--node", "c"}), "diff|p.json|3|a|1|00|");
}

// An option that may be repeated is shown so in the synopsis ("--node NODE..."), and the
// parser takes each use of it; every other option once.
TEST(CommandLineParserTable, OptionsThatRepeatAreThoseTheSynopsisRepeats)
{
    // Comparing the two truths for equality checks both directions: an option that repeats must
    // show the dots, and one that does not must lack them. For --node with the value name NODE the
    // text looked for is "--node NODE...".
    for (const CommandHelp& command : HostCommands())
        for (const CommandLineOption& option : command.options)
            EXPECT_EQ(Synopsis(command).find(option.name + " " + option.placeholder + "...") != std::string::npos,
                      option.repeats)
                << command.name << " " << option.name;
}

TEST(CommandLineParserHelp, SuggestsTheCommandNearAnUnknownTopic)
{
    std::ostringstream out, err;

    // The topic is one text even when the command has two words. The result 2 is also the exit
    // status of a refused command line.
    EXPECT_EQ(PrintHelp("lon comission", out, err), 2);

    // Only the first line is compared, so what follows the suggestion may change without touching
    // this test.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
              "zr3-host: no command 'lon comission'; did you mean 'lon commission'?");
}

// The manual page and the shell completion read the option lines: each starts "  --name", its
// meaning at the column, beneath it when the option leaves no room.
TEST(CommandLineParserOptionLines, PutEachMeaningAtTheColumn)
{
    // One option that fits before the column, one that is too long for it, and one whose meaning
    // has two lines.
    const std::vector<CommandLineOption> options{{"--all", "", "every node"},
                                                 {"--program-id", "PROGRAM_ID", "only this program ID"},
                                                 {"--ip", "IP", "the address,\nor derived"}};

    // The meaning starts after 12 characters: "  --all" takes 7 and is padded with 5 blanks, "
    // --ip IP" takes 9 and gets 3. "  --program-id PROGRAM_ID" is already 25 long, so its meaning
    // moves to the next line. A line break within a meaning is followed by 12 blanks, which keeps
    // its second line under the first.
    EXPECT_EQ(OptionLines(options, 12),
              "  --all     every node\n"
              "  --program-id PROGRAM_ID\n"
              "            only this program ID\n"
              "  --ip IP   the address,\n"
              "            or derived\n");
}

// Every option and argument a command declares stores into the options that command parses
// into (a profile command's into ProfileOptions), so that none is refused only once given; only
// those answered before parsing (help's) store nowhere.
TEST(CommandLineParserTable, EveryTargetIsBoundToItsCommandsOptions)
{
    // Says whether a target stores into the right type for its command. For help it is right only
    // when it is bound to nothing.
    const auto bindsRight = [](const CommandHelp& command, const OptionTarget& target) {
        if (command.name == std::string("help"))
            return !target.Binds();
        return command.profileCommand ? target.BindsTo<ProfileOptions>() : target.BindsTo<HostOptions>();
    };
    for (const CommandHelp& command : HostCommands()) {
        for (const CommandLineOption& option : command.options)
            EXPECT_TRUE(bindsRight(command, option.target)) << command.name << " " << option.name;
        // Arguments store through the same kind of target as options, so they are held to the same
        // rule.
        for (const CommandLineArgument& argument : command.arguments)
            EXPECT_TRUE(bindsRight(command, argument.target)) << command.name << " " << argument.name;
    }
    // Common options have no command to go by: those that take a value must store into
    // HostOptions, and those that take none must not.
    for (const CommandLineOption& option : HostCommonOptions())
        EXPECT_EQ(option.target.BindsTo<HostOptions>(), option.TakesValue()) << option.name;
}

// A synopsis completes each option its usage names with the option's value name, a name whole
// (--names is not --name), and shows the options it does not name after it, in their order.
TEST(CommandLineParserSynopsis, CompletesTheNamedOptionsAndAddsTheOthers)
{
    // The names are chosen to overlap: --name is the beginning of --names, and --node that of the
    // unknown --nodes used below. The last value given for --node marks it as repeatable, which is
    // where its dots come from.
    const std::vector<CommandLineOption> options{{"--name", "NAME", "a name"},
                                                 {"--names", "FILE", "names"},
                                                 {"--node", "NODE", "nodes", {}, true},
                                                 {"--all", "", "every node"},
                                                 {"--jobs", "K", "at once"}};

    // The usage keeps its own order and brackets and only gains the value names. The last argument
    // asks for the options it leaves out to be added, which here is --jobs alone.
    EXPECT_EQ(SynopsisOf("FILE (--node | --all) [--names | --name]", options, true),
              "FILE (--node NODE... | --all) [--names FILE | --name NAME] [--jobs K]");
    // With the last argument false, the four options that the usage leaves out are not added.
    EXPECT_EQ(SynopsisOf("[--all]", options, false), "[--all]");
    // An empty usage names nothing, so every option is added in the order of the list, each in
    // brackets of its own.
    EXPECT_EQ(SynopsisOf("", options, true), "[--name NAME] [--names FILE] [--node NODE...] [--all] [--jobs K]");
    // A usage that names an undeclared option is a mistake in the program's own tables, so it
    // throws. It must not pass as --node with a letter left over.
    EXPECT_THROW(SynopsisOf("[--nodes]", options, true), std::logic_error);
}

// The options of a synopsis: "--node" of "[--node NODE]", "(--node NODE... | --all)".
std::set<std::string> OptionsIn(const std::string& synopsis)
{
    std::set<std::string> options;
    std::istringstream words(synopsis);
    // Splits at blanks, so value names such as NODE or K come as words of their own and are passed
    // over below for want of two dashes.
    for (std::string word; words >> word;) {
        // Found anywhere in the word, because a bracket may stand in front, as in "[--check]".
        const std::size_t start = word.find("--");
        if (start == std::string::npos)
            continue;
        // The name ends at the first character that is neither a small letter nor a dash. In
        // "[--check]" it starts at 1 and the closing bracket is at 8, so the 7 characters of
        // "--check" are taken. A word with nothing behind the name is taken to its end.
        const std::size_t end = word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", start + 2);
        options.insert(word.substr(start, end == std::string::npos ? end : end - start));
    }
    return options;
}

// Each command's synopsis and its option lines come from the options it declares, which its
// parser takes: no option is shown that is not declared, none declared that is not shown.
TEST(CommandLineParserTable, EveryCommandShowsTheOptionsItDeclares)
{
    for (const CommandHelp& command : HostCommands()) {
        // The synopsis of 'help' shows only its COMMAND, although it has the option --commands, so
        // it cannot meet this rule.
        if (command.name == std::string("help"))
            continue;
        std::set<std::string> declared;
        for (const CommandLineOption& option : command.options)
            declared.insert(option.name);
        // Comparing the sets whole catches an option missing on either side. Order and repeated
        // mentions do not count here.
        EXPECT_EQ(OptionsIn(Synopsis(command)), declared) << command.name;
        const std::string usage = CommandUsage(command);
        // The line break and two blanks in front tie the match to the start of an option line, so
        // a mention in the synopsis is not enough. The value name is looked for only where the
        // option takes a value.
        for (const CommandLineOption& option : command.options)
            EXPECT_NE(usage.find("\n  " + option.name + (option.TakesValue() ? " " + option.placeholder : "")),
                      std::string::npos)
                << command.name << " " << option.name;
    }
}

} // namespace
