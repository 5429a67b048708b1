// zr3-host's command line: the registry and sheet commands' options and usage errors (the
// network commands' are in tests/lon, the profile commands' in tests/profile), the answers to
// --help and help [COMMAND], and that the usage texts and both parsers agree.
#include "host/cli/HostTool.h"
#include "host/options/HostHelp.h"
#include "host/options/HostOptions.h"
#include "host/options/ProfileOptions.h"
#include "tests/support/Argv.h"
#include "tests/support/PrintedValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Describe(const HostOptions& o)
{
    std::ostringstream text;
    text << o.command << " argument=" << o.argument << " module=" << o.module << " trace=" << o.trace
         << " registry=" << o.registry << " snapshot=" << o.snapshot << (o.configure ? " configure" : "")
         << (o.pages ? " pages" : "") << (o.system ? " system" : "");
    if (!o.node.empty() || !o.log.empty())
        text << " node=" << o.node << " log=" << o.log;
    return text.str();
}

// What either parser makes of the arguments: the profile commands have their own.
std::string Parsed(const std::vector<std::string>& arguments, std::string& error)
{
    Argv argv(arguments);
    if (!arguments.empty() && IsProfileCommand(arguments.front().c_str())) {
        const auto options = ParseProfileOptions(argv.Count(), argv.Values());
        if (!options)
            error = options.Error();
        return options ? "profile command=" + options->command : "";
    }
    const auto options = ParseHostOptions(argv.Count(), argv.Values());
    if (!options)
        error = options.Error();
    return options ? Describe(*options) : "";
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected; // Describe() of the options, or the start of the error
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", arguments " << PrintedValue(c.arguments) << ", expected "
         << PrintedValue(c.expected) << "}";
}

class HostCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HostCommandLine, ParsesOrSaysWhatIsWrong)
{
    const ParseCase& c = GetParam();
    std::string error;

    const std::string parsed = Parsed(c.arguments, error);

    if (c.expected.find('=') != std::string::npos)
        EXPECT_EQ(parsed, c.expected) << error;
    else
        EXPECT_THAT(error, StartsWith(c.expected)) << parsed;
}

const std::string kBare = " module= trace= registry= snapshot=";

INSTANTIATE_TEST_SUITE_P(
    , HostCommandLine,
    ::testing::Values(
        ParseCase{"RegisterModule", {"register", "m.so"}, "register argument=m.so" + kBare},
        ParseCase{"RegisterTheInstalledModule", {"register"}, "register argument=" + kBare},
        ParseCase{"RegisterSystemWideOptionFirst",
                  {"register", "--system", "m.so"},
                  "register argument=m.so" + kBare + " system"},
        ParseCase{"RegisterInAStore",
                  {"register", "m.so", "--registry", "r.db"},
                  "register argument=m.so module= trace= registry=r.db snapshot="},
        ParseCase{"UnregisterSystemWide", {"unregister", "--system"}, "unregister argument=" + kBare + " system"},
        ParseCase{"UnregisterModule", {"unregister", "m.so"}, "unregister argument=m.so" + kBare},
        ParseCase{"OpenPlain", {"open"}, "open argument=" + kBare},
        ParseCase{"OpenWithEveryOption",
                  {"open", "--module", "m.so", "--configure", "--snapshot", "d", "--trace", "t.jsonl", "--registry",
                   "r.db", "--node", "Room", "--log", "w.jsonl"},
                  "open argument= module=m.so trace=t.jsonl registry=r.db snapshot=d configure node=Room log=w.jsonl"},
        ParseCase{"RunScript", {"run", "s.zr3"}, "run argument=s.zr3" + kBare},
        ParseCase{"RunWithEveryOption",
                  {"run", "s.zr3", "--module", "m.so", "--trace", "t.jsonl", "--pages", "--registry", "r.db"},
                  "run argument=s.zr3 module=m.so trace=t.jsonl registry=r.db snapshot= pages"},
        ParseCase{"RunScriptAfterTheOptions", {"run", "--pages", "s.zr3"}, "run argument=s.zr3" + kBare + " pages"},
        ParseCase{"RegistryOfTheUser", {"registry"}, "registry argument=" + kBare},
        ParseCase{"RegistryOfTheSystem",
                  {"registry", "--system", "--registry", "r.db"},
                  "registry argument= module= trace= registry=r.db snapshot= system"},
        ParseCase{"NoCommand", {}, "no command given"},
        ParseCase{"UnknownCommand", {"bogus"}, "unknown command 'bogus'"},
        ParseCase{"RunWithoutScript", {"run"}, "'run' needs a SCRIPT"},
        ParseCase{"RunWithOnlyOptions", {"run", "--trace", "t.jsonl"}, "'run' needs a SCRIPT"},
        ParseCase{"RunWithTwoScripts", {"run", "a.zr3", "b.zr3"}, "unexpected argument 'b.zr3' after 'run'"},
        ParseCase{"RegisterTwoModules", {"register", "a.so", "b.so"}, "unexpected argument 'b.so' after 'register'"},
        ParseCase{"RegisterAnEmptyModule", {"register", ""}, "'register' needs a MODULE, not an empty text"},
        ParseCase{"OpenTakesNoArgument", {"open", "x"}, "unexpected argument 'x' after 'open'"},
        ParseCase{"RegistryTakesNoArgument", {"registry", "x"}, "unexpected argument 'x' after 'registry'"},
        ParseCase{"NodesHaveNoSystem", {"nodes", "--system"}, "'--system' is not an option of 'nodes'"},
        ParseCase{"OpenHasNoPages", {"open", "--pages"}, "'--pages' is not an option of 'open'"},
        ParseCase{"RunHasNoConfigure", {"run", "s.zr3", "--configure"}, "'--configure' is not an option of 'run'"},
        ParseCase{"RunHasNoSnapshot", {"run", "s.zr3", "--snapshot", "d"}, "'--snapshot' is not an option of 'run'"},
        ParseCase{"RunHasNoSystem", {"run", "s.zr3", "--system"}, "'--system' is not an option of 'run'"},
        ParseCase{"OpenHasNoSystem", {"open", "--system"}, "'--system' is not an option of 'open'"},
        ParseCase{"RegistryHasNoModule", {"registry", "--module", "m.so"}, "'--module' is not an option of 'registry'"},
        ParseCase{"RegisterHasNoTrace", {"register", "--trace", "t"}, "'--trace' is not an option of 'register'"},
        ParseCase{"UnknownOption", {"open", "--bogus"}, "'--bogus' is not an option of 'open'"},
        ParseCase{"SnapshotWithoutFolder", {"open", "--snapshot"}, "'--snapshot' needs a value"},
        ParseCase{"ModuleWithoutPath", {"open", "--module"}, "'--module' needs a value"},
        ParseCase{"TraceWithoutFile", {"run", "s.zr3", "--trace"}, "'--trace' needs a value"},
        ParseCase{"RegistryWithoutPath", {"registry", "--registry"}, "'--registry' needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HelpCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out; // what standard output starts with
    std::string err; // what standard error contains
};

void PrintTo(const HelpCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", arguments " << PrintedValue(c.arguments) << ", status "
         << PrintedValue(c.status) << ", out " << PrintedValue(c.out) << ", err " << PrintedValue(c.err) << "}";
}

class HostCommandLineHelpAnswer : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HostCommandLineHelpAnswer, PrintsUsageAndGivesTheExitStatus)
{
    const HelpCase& c = GetParam();
    Argv argv(c.arguments);
    std::ostringstream out, err;

    const auto request = FindHelpRequest(argv.Count(), argv.Values());

    ASSERT_TRUE(request.has_value());
    EXPECT_FALSE(request->version);
    EXPECT_EQ(PrintHelp(request->topic, out, err), c.status);
    EXPECT_THAT(out.str(), StartsWith(c.out));
    EXPECT_THAT(err.str(), HasSubstr(c.err));
}

INSTANTIATE_TEST_SUITE_P(
    , HostCommandLineHelpAnswer,
    ::testing::Values(
        HelpCase{"HelpOption", {"--help"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"ShortHelpOption", {"-h"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"HelpCommand", {"help"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"HelpOnACommand", {"help", "run"}, 0, "Usage: zr3-host run SCRIPT", ""},
        HelpCase{"HelpAfterACommand", {"run", "--help"}, 0, "Usage: zr3-host run SCRIPT", ""},
        HelpCase{"HelpAmongOptions", {"open", "--module", "m.so", "--help"}, 0, "Usage: zr3-host open", ""},
        HelpCase{"HelpAfterCommonOptions", {"--network", "n.db", "nodes", "-h"}, 0, "Usage: zr3-host nodes", ""},
        HelpCase{"HelpOnATwoWordCommand", {"help", "lon", "commission"}, 0, "Usage: zr3-host lon commission", ""},
        HelpCase{"HelpAfterATwoWordCommand",
                 {"profile", "apply", "x.json", "--help"},
                 0,
                 "Usage: zr3-host profile apply FILE",
                 ""},
        HelpCase{"HelpOnAGroup", {"lon", "--help"}, 0, "Usage: zr3-host lon COMMAND", ""},
        HelpCase{"HelpOnTheLog", {"log", "--help"}, 0, "Usage: zr3-host log", ""},
        HelpCase{
            "CommandNames", {"help", "--commands"}, 0, "register\nunregister\nopen\nrun\nregistry\nlon discover\n", ""},
        HelpCase{"HelpOnHelp", {"help", "nv", "--help"}, 0, "Usage: zr3-host help", ""},
        HelpCase{"HelpOnAnUnknownCommand", {"help", "nope"}, 2, "", "no command 'nope'"},
        HelpCase{"HelpOnTwoCommands", {"help", "run", "open"}, 2, "", "no command 'run open'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostCommandLineHelpRequest, VersionAnywhereWithTheModuleAndStoreItNames)
{
    Argv argv({"run", "s.zr3", "--module", "m.so", "--registry", "r.db", "--version"});

    const auto request = FindHelpRequest(argv.Count(), argv.Values());

    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->version);
    EXPECT_EQ(request->module, "m.so");
    EXPECT_EQ(request->registry, "r.db");
}

TEST(HostCommandLineHelpRequestNone, ForCommandLinesThatAskForNoHelp)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"run", "s.zr3"},
                                                      {"bogus", "--help"},
                                                      {"open", "--configure"},
                                                      {"nv", "R", "-1"}})
        EXPECT_FALSE(FindHelpRequest(Argv(arguments).Count(), Argv(arguments).Values()).has_value())
            << arguments.size();
}

TEST(HostCommandLineUsageHint, GivesTheCommandsSynopsisOrPointsToTheOverview)
{
    Argv network({"--network", "n.db", "lon", "commission", "--name"});
    EXPECT_EQ(CommandNamed(network.Count(), network.Values()), "lon commission");
    EXPECT_THAT(UsageHint("lon commission"),
                StartsWith("usage: zr3-host lon commission (NEURON_ID --name NAME | --service-pin --name NAME"));
    Argv unknown({"lon", "scan"});
    EXPECT_EQ(CommandNamed(unknown.Count(), unknown.Values()), "");
    EXPECT_EQ(UsageHint(""), "Try 'zr3-host --help' for the commands.\n");
}

// The words of a synopsis such as "run SCRIPT [--module MODULE] [--pages]", brackets removed;
// of a choice such as "(--node NODE | --all)" its words without the parentheses and bars.
std::vector<std::string> Words(const std::string& synopsis)
{
    std::istringstream in(synopsis);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        for (char mark : {'[', ']', '(', ')'})
            std::erase(word, mark);
        if (word != "|" && !word.empty())
            words.push_back(word);
    }
    return words;
}

bool IsPlaceholder(const std::string& word) { return !word.empty() && word[0] >= 'A' && word[0] <= 'Z'; }

// A value the parser takes for a placeholder of the usage texts.
std::string Sample(const std::string& placeholder)
{
    static const std::map<std::string, std::string> samples{{"NEURON_ID", "02FC00000001"},
                                                            {"INDEX", "24"},
                                                            {"HEX", "7F0000"},
                                                            {"N", "5"},
                                                            {"S", "1"},
                                                            {"IP", "127.0.0.1"},
                                                            {"RANGE", "127.0.0.0/24"},
                                                            {"IP|derived", "derived"},
                                                            {"K", "2"},
                                                            {"TIME", "2h"},
                                                            {"MS", "500"},
                                                            {"PROGRAM_ID", "9FFFFF05000A04B8"}};
    const auto it = samples.find(placeholder);
    return it == samples.end() ? "x" : it->second;
}

// The command line a synopsis such as "profile diff FILE (--node NODE... | --all) [--jobs K]"
// asks for at least: its words outside brackets, placeholders as samples, and of a choice in
// parentheses the alternative that holds option (the first when none does).
std::vector<std::string> RequiredWords(const std::string& synopsis, const std::string& option)
{
    // Each alternative of the open parenthesis: the words it asks for, and whether it names
    // option (also in brackets).
    struct Alternative {
        std::vector<std::string> words;
        bool namesOption = false;
    };
    std::vector<std::string> words;
    std::vector<Alternative> choice;
    std::istringstream in(synopsis);
    int depth = 0;
    for (std::string word; in >> word;) {
        depth += static_cast<int>(std::count(word.begin(), word.end(), '['));
        const bool opens = word.front() == '(';
        const bool closes = word.back() == ')';
        std::erase(word, '(');
        std::erase(word, ')');
        if (opens && depth == 0)
            choice = {Alternative{}};
        std::string bare = word;
        std::erase(bare, '[');
        std::erase(bare, ']');
        if (!choice.empty() && !option.empty() && bare == option)
            choice.back().namesOption = true;
        if (depth == 0) {
            const std::string taken = IsPlaceholder(word) ? Sample(word) : word;
            if (choice.empty())
                words.push_back(taken);
            else if (word == "|")
                choice.emplace_back();
            else
                choice.back().words.push_back(taken);
        }
        depth -= static_cast<int>(std::count(word.begin(), word.end(), ']'));
        // A choice may end with an optional part: "| --plan FILE [--dry-run])".
        if (closes && depth == 0 && !choice.empty()) {
            const auto holding = std::find_if(choice.begin(), choice.end(),
                                              [](const Alternative& alternative) { return alternative.namesOption; });
            const auto& chosen = holding == choice.end() ? choice.front() : *holding;
            words.insert(words.end(), chosen.words.begin(), chosen.words.end());
            choice.clear();
        }
    }
    return words;
}

// Each command's usage names it first and shows options that its parser takes, each with a
// value where the usage shows one; the overview lists every command.
TEST(HostCommandLineUsageTexts, AgreeWithTheParsers)
{
    const std::string overview = HostOverview();
    for (const CommandHelp& command : HostCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_THAT(overview, HasSubstr(std::string("  ") + Synopsis(command) + "\n"));
        const std::vector<std::string> name = Words(command.name);
        const std::vector<std::string> words = Words(Synopsis(command));
        ASSERT_GT(words.size(), name.size() - 1);
        ASSERT_TRUE(std::equal(name.begin(), name.end(), words.begin()));
        if (command.name == std::string("help"))
            continue;
        std::string error;
        EXPECT_NE(Parsed(RequiredWords(Synopsis(command), ""), error), "") << error;
        for (std::size_t i = name.size(); i < words.size(); ++i) {
            if (words[i].rfind("--", 0) != 0)
                continue;
            std::vector<std::string> arguments = RequiredWords(Synopsis(command), words[i]);
            if (std::find(arguments.begin(), arguments.end(), words[i]) == arguments.end()) {
                arguments.push_back(words[i]);
                if (i + 1 < words.size() && IsPlaceholder(words[i + 1]))
                    arguments.push_back(Sample(words[i + 1]));
            }
            EXPECT_NE(Parsed(arguments, error), "") << words[i] << ": " << error;
        }
    }
}

} // namespace

namespace {

// Each command the table declares runs: the profile commands in their own parser's main, every
// other through its handler; and each handler serves a declared command (or --version).
TEST(HostCommandTable, EveryCommandHasAHandlerAndEveryHandlerACommand)
{
    for (const CommandHelp& command : HostCommands()) {
        const std::string first = std::string(command.name).substr(0, std::string(command.name).find(' '));
        EXPECT_EQ(IsProfileCommand(first.c_str()), command.profileCommand) << command.name;
        if (!command.profileCommand) {
            EXPECT_NE(FindCommandHandler(command.name), nullptr) << command.name;
        }
    }
    for (const CommandHandler& handler : CommandHandlers()) {
        const CommandHelp* command = FindCommandHelp(handler.name);
        EXPECT_TRUE(handler.name == std::string("version") || (command && !command->profileCommand)) << handler.name;
        EXPECT_NE(handler.run == nullptr, handler.main == nullptr) << handler.name;
    }
}

} // namespace
