// zr3-host's command line: every command's options and usage errors, the answers to --help and
// help [COMMAND], and that the usage texts and the parser agree.
#include "host/HostHelp.h"
#include "host/HostOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// argv as the program gets it, "zr3-host" first.
class Argv {
public:
    explicit Argv(const std::vector<std::string>& arguments) : m_words{"zr3-host"}
    {
        m_words.insert(m_words.end(), arguments.begin(), arguments.end());
        for (std::string& word : m_words)
            m_pointers.push_back(word.data());
        m_pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(m_words.size()); }
    char** Values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_pointers;
};

std::string Describe(const HostOptions& o)
{
    std::ostringstream text;
    text << o.command << " argument=" << o.argument << " module=" << o.module << " trace=" << o.trace
         << " registry=" << o.registry << " snapshot=" << o.snapshot << (o.configure ? " configure" : "")
         << (o.pages ? " pages" : "") << (o.system ? " system" : "");
    return text.str();
}

std::string Parsed(const std::vector<std::string>& arguments, std::string& error)
{
    Argv argv(arguments);
    const auto options = ParseHostOptions(argv.Count(), argv.Values(), error);
    return options ? Describe(*options) : "";
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected; // Describe() of the options, or the start of the error
};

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
    Commands, HostCommandLine,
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
                   "r.db"},
                  "open argument= module=m.so trace=t.jsonl registry=r.db snapshot=d configure"},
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
        ParseCase{"RunWithTwoScripts", {"run", "a.zr3", "b.zr3"}, "unexpected argument 'b.zr3' for 'run'"},
        ParseCase{"RegisterTwoModules", {"register", "a.so", "b.so"}, "unexpected argument 'b.so' for 'register'"},
        ParseCase{"OpenTakesNoArgument", {"open", "x"}, "unexpected argument 'x' for 'open'"},
        ParseCase{"RegistryTakesNoArgument", {"registry", "x"}, "unexpected argument 'x' for 'registry'"},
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

class HostHelpAnswer : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HostHelpAnswer, PrintsUsageAndGivesTheExitStatus)
{
    const HelpCase& c = GetParam();
    Argv argv(c.arguments);
    std::ostringstream out, err;

    const auto status = AnswerHelpOrVersion(argv.Count(), argv.Values(), out, err);

    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status);
    EXPECT_THAT(out.str(), StartsWith(c.out));
    EXPECT_THAT(err.str(), HasSubstr(c.err));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HostHelpAnswer,
    ::testing::Values(
        HelpCase{"HelpOption", {"--help"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"ShortHelpOption", {"-h"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"HelpCommand", {"help"}, 0, "Usage: zr3-host COMMAND", ""},
        HelpCase{"HelpOnACommand", {"help", "run"}, 0, "Usage: zr3-host run SCRIPT", ""},
        HelpCase{"HelpAfterACommand", {"run", "--help"}, 0, "Usage: zr3-host run SCRIPT", ""},
        HelpCase{"HelpAmongOptions", {"open", "--module", "m.so", "--help"}, 0, "Usage: zr3-host open", ""},
        HelpCase{"CommandNames", {"help", "--commands"}, 0, "register\nunregister\nopen\nrun\nregistry\nhelp\n", ""},
        HelpCase{"HelpOnAnUnknownCommand", {"help", "nope"}, 2, "", "no command 'nope'"},
        HelpCase{"HelpOnTwoCommands", {"help", "run", "open"}, 2, "", "'help' takes one COMMAND"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostHelpAnswerNone, ForCommandLinesThatAskForNoHelp)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"run", "s.zr3"}, {"bogus", "--help"}, {"open", "--configure"}}) {
        Argv argv(arguments);
        std::ostringstream out, err;
        EXPECT_FALSE(AnswerHelpOrVersion(argv.Count(), argv.Values(), out, err).has_value()) << arguments.size();
        EXPECT_EQ(out.str() + err.str(), "");
    }
}

// The words of a synopsis such as "run SCRIPT [--module MODULE] [--pages]", brackets removed.
std::vector<std::string> Words(const std::string& synopsis)
{
    std::istringstream in(synopsis);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        std::erase(word, '[');
        std::erase(word, ']');
        words.push_back(word);
    }
    return words;
}

bool IsPlaceholder(const std::string& word) { return !word.empty() && word[0] >= 'A' && word[0] <= 'Z'; }

// Each command's usage names it first and shows options that the parser takes, each with a
// value where the usage shows one; the overview lists every command.
TEST(HostUsageTexts, AgreeWithTheParser)
{
    const std::string overview = HostOverview();
    for (const CommandHelp& command : HostCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_THAT(overview, HasSubstr(std::string("  ") + command.synopsis + "\n"));
        const std::vector<std::string> words = Words(command.synopsis);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front(), command.name);
        if (words.front() == "help")
            continue;
        std::vector<std::string> base{command.name};
        if (words.size() > 1 && IsPlaceholder(words[1]) && command.synopsis[std::strlen(command.name) + 1] != '[')
            base.push_back("x");
        std::string error;
        EXPECT_NE(Parsed(base, error), "") << error;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i].rfind("--", 0) != 0)
                continue;
            std::vector<std::string> arguments = base;
            arguments.push_back(words[i]);
            if (i + 1 < words.size() && IsPlaceholder(words[i + 1]))
                arguments.push_back("x");
            EXPECT_NE(Parsed(arguments, error), "") << words[i] << ": " << error;
        }
    }
}

} // namespace
