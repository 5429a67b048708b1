/*
 * Produces zr3-host's usage texts and hints, and recognizes command lines that ask for help or the
 * version. The table in Commands() is the common source: lookups, groups, synopses and suggestions
 * all read it. FindHelpRequest turns argv into a request, and PrintHelp prints the topic of such a
 * request as the overview, the list of command names, a group's commands or one command's usage.
 * CommandStart and CommandAt find the command behind any leading store options, both for that
 * search and for CommandNamed. The two static tables are built on first use and stay unchanged
 * afterwards.
 */
#include "host/options/HostHelp.h"

#include "host/base/CommandLineParser.h"
#include "host/base/NearestWord.h"
#include "host/base/UserText.h"
#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"
#include "host/options/Verbs.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using namespace common_options;

// The column where an option's meaning starts in the usage texts.
constexpr std::size_t kMeaningColumn = 21;

const std::vector<CommandHelp>& Commands()
{
    // The order here is the order in which the overview, --commands and the groups list the
    // commands. The vector is static and const because FindCommandHelp and HostCommands hand out
    // pointers and a span into it, which stay valid only while it is neither moved nor resized.
    static const std::vector<CommandHelp> commands{
        RegisterVerb(),  UnregisterVerb(),  OpenVerb(),          RunVerb(),
        RegistryVerb(),  LonDiscoverVerb(), LonCommissionVerb(), LonAddressVerb(),
        LonForgetVerb(), LonKeyVerb(),      NodesVerb(),         NvVerb(),
        WinkVerb(),      ProfileSaveVerb(), ProfileDiffVerb(),   ProfileApplyVerb(),
        LogVerb(),       HelpVerb(),
    };
    return commands;
}

constexpr const char* kStores = "Registry stores:\n"
                                "  The user's store is --registry PATH, else $ZR3_REGISTRY, else\n"
                                "  $XDG_DATA_HOME/zr3-host/registry.db (~/.local/share/zr3-host/registry.db).\n"
                                "  The system store, for every user, is $ZR3_SYSTEM_REGISTRY, else\n"
                                "  /var/lib/zr3/registry.db; the Debian package registers its plug-in there.\n"
                                "  register, unregister and registry use the user's store, or the system store with\n"
                                "  --system. open, run, profile and lon discover look for the plug-in in the user's\n"
                                "  store first, then in the system store, which they only read: a user's own\n"
                                "  registration wins.\n";

constexpr const char* kExitStatus = "Exit status: 0 success, 1 failure, 2 bad usage.\n";
// Only the overview adds this line. A command with an exit status text of its own shows that in
// CommandUsage in place of the general one.
constexpr const char* kOwnExitStatus =
    "'profile diff', 'nodes --check' and 'lon commission' say more; see their help.\n";

bool IsHelpFlag(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// A group is the first word its commands share ("lon" of "lon discover").
bool IsGroup(const std::string& word) { return !SecondWordsOf(word).empty(); }

// The common options that may come before the command: those with a value (the stores).
bool IsCommonOption(const char* word)
{
    for (const CommandLineOption& option : HostCommonOptions())
        if (option.TakesValue() && option.name == word)
            return true;
    return false;
}

// The value of option in argv, given as "--module m.so" or "--module=m.so".
std::string ValueAfter(int argc, char** argv, const char* option)
{
    // The first match wins: "--module a.so --module b.so" gives a.so. The option as the last word
    // has no value and is passed over.
    const std::string attached = std::string(option) + "=";
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
        // rfind from position 0 can match only at the start, so this is a prefix test; the same
        // idiom is used throughout this code.
        if (std::string(argv[i]).rfind(attached, 0) == 0)
            return argv[i] + attached.size();
    }
    return {};
}

// What is wrong with word among help's words: an option help does not take.
std::string HelpOptionProblem(const std::string& word)
{
    // Words without a leading dash are topics and are left for PrintHelp to judge.
    if (word.rfind('-', 0) != 0)
        return {};
    std::vector<std::string> names;
    for (const CommandLineOption& option : FindCommandHelp("help")->options)
        names.push_back(option.name);
    if (std::find(names.begin(), names.end(), word) != names.end())
        return {};
    return "'" + ShownToken(word) + "' is not an option of 'help'" + DidYouMean(word, names);
}

// The command or group at argv[first], one or two words; "" when there is none.
std::string CommandAt(int argc, char** argv, int first)
{
    if (first >= argc)
        return {};
    const std::string word = argv[first];
    if (IsGroup(word)) {
        // Two words are tried first. When they name no command, as in "lon --help" or a bare
        // "lon", the group itself is the answer, so the result is not always a name
        // FindCommandHelp knows.
        const std::string both = first + 1 < argc ? word + " " + argv[first + 1] : "";
        return FindCommandHelp(both) ? both : word;
    }
    // "help" yields "" on purpose here: FindHelpRequest reads its words separately.
    return FindCommandHelp(word) && word != "help" ? word : "";
}

std::string GroupUsage(const std::string& group)
{
    std::string text = "Usage: zr3-host " + group + " COMMAND\n\n";
    for (const CommandHelp& command : Commands())
        if (std::string(command.name).rfind(group + " ", 0) == 0)
            text += std::string("  ") + Synopsis(command) + "\n      " + command.summary + "\n";
    return text + "\nRun 'zr3-host help " + group + " COMMAND' for a command's usage.\n";
}
} // namespace

std::span<const CommandHelp> HostCommands() { return Commands(); }

const std::vector<CommandLineOption>& HostCommonOptions()
{
    static const std::vector<CommandLineOption> options = CommonOptions<HostOptions>();
    return options;
}

std::vector<CommandLineOption> ProfileCommonOptions(const CommandHelp& command)
{
    std::vector<CommandLineOption> taken;
    // The temporary vector lives until the loop ends, so its elements can be moved out. --help is
    // always kept, options with a value only when the command uses the stores, and --version is
    // dropped as neither applies.
    for (CommandLineOption& option : CommonOptions<ProfileOptions>())
        if (option.name == "--help" || (command.storeOptions && option.TakesValue()))
            taken.push_back(std::move(option));
    return taken;
}

const CommandHelp* FindCommandHelp(const std::string& name)
{
    // The match is exact, so a group such as "lon" gives nullptr. The caller gets a pointer into
    // the static table and must not free it.
    for (const CommandHelp& command : Commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string Synopsis(const CommandHelp& command)
{
    const std::string usage = SynopsisOf(command.usage, command.options, command.synopsisOptions);
    return command.name + (usage.empty() ? "" : " " + usage);
}

std::string UsageProblemOf(const CommandLineParser::Step& step, const std::string& command,
                           const CommandLineParser& words)
{
    using Kind = CommandLineParser::Kind;
    switch (step.kind) {
    case Kind::UnknownOption:
        return "'" + ShownToken(step.word) + "' is not an option of '" + command + "'" + words.Suggestion(step.word);
    case Kind::MissingValue: return "'" + step.word + "' needs a value";
    case Kind::ValueOfSwitch: return CommandLineParser::SwitchGivenValue(step.word);
    case Kind::Repeated: return CommandLineParser::GivenAgain(command, step.word);
    default: return "";
    }
}

std::string HostOverview()
{
    std::string text = "Usage: zr3-host COMMAND [ARGUMENTS] [OPTIONS]\n"
                       "\n"
                       "Registers the ZR3 room controller plug-in, serves it a node (the built-in simulated\n"
                       "room controller, or one on a LON/IP network), opens its property sheet in a window,\n"
                       "runs the sheet headless from a script with a trace of all node traffic, and brings\n"
                       "nodes to a configuration profile.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandHelp& command : Commands())
        text += std::string("  ") + Synopsis(command) + "\n      " + command.summary + "\n";
    return text + "\nCommon options:\n" + OptionLines(HostCommonOptions(), kMeaningColumn) + "\n" + kStores + "\n" +
        kExitStatus + kOwnExitStatus + "Run 'zr3-host help COMMAND' for a command's usage.\n";
}

std::string CommandUsage(const CommandHelp& command)
{
    // Nothing is put between details, option lines and notes, so a command's details must bring
    // the line break, and the blank line if wanted, that separates them from its options.
    return std::string("Usage: zr3-host ") + Synopsis(command) + "\n\n" + command.details +
        OptionLines(command.options, kMeaningColumn) + command.notes + "\n" +
        (command.exitStatus ? command.exitStatus : kExitStatus);
}

std::string CommandSuggestion(const std::string& name)
{
    // An option where a command should be is no slip of a command's name.
    if (name.rfind('-', 0) == 0)
        return "";
    // A first word is compared with first words ("nodes", "lon"), two words with whole names.
    const bool twoWords = name.find(' ') != std::string::npos;
    // "lon discovr" is compared with whole names such as "lon discover", while "nods" is compared
    // with first words. Commands of one group share their first word, so it is added once.
    std::vector<std::string> names;
    for (const CommandHelp& command : Commands()) {
        const std::string known = command.name;
        const std::string compared = twoWords ? known : known.substr(0, known.find(' '));
        if (std::find(names.begin(), names.end(), compared) == names.end())
            names.push_back(compared);
    }
    return DidYouMean(name, names);
}

std::string UsageHint(const std::string& command)
{
    // A group, an unknown word or "" has no synopsis to show and gets the general hint instead.
    if (const CommandHelp* help = FindCommandHelp(command))
        return std::string("usage: zr3-host ") + Synopsis(*help) + "\nRun 'zr3-host help " + command + "' for more.\n";
    return "Try 'zr3-host --help' for the commands.\n";
}

std::vector<std::string> SecondWordsOf(const std::string& group)
{
    std::vector<std::string> words;
    // The space after the group keeps it from matching a longer first word that merely begins with
    // the same letters. An empty result is how IsGroup tells that a word is no group.
    for (const CommandHelp& command : Commands())
        if (std::string(command.name).rfind(group + " ", 0) == 0)
            words.push_back(std::string(command.name).substr(group.size() + 1));
    return words;
}

std::string CommandsOfGroupText(const std::string& group)
{
    std::string text;
    for (const std::string& word : SecondWordsOf(group))
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

int CommandStart(int argc, char** argv)
{
    // With "--network p nodes" the start moves from 1 to 3, with "--network=p nodes" from 1 to 2.
    // The value is stepped over unread, so a path that looks like a command is still a path. The
    // result equals argc when nothing follows, which callers must check before they index argv.
    int first = 1;
    while (first < argc && IsCommonOption(CommandLineParser::NameOf(argv[first]).c_str())) {
        const bool attached = std::strchr(argv[first], '=') != nullptr;
        // An option without its value ends the search and stays the start, so no command is found
        // there.
        if (!attached && first + 1 >= argc)
            break;
        first += attached ? 1 : 2;
    }
    return first;
}

std::string CommandNamed(int argc, char** argv)
{
    const int first = CommandStart(argc, argv);
    const std::string command = CommandAt(argc, argv, first);
    // CommandAt may return a bare group, which is no command and becomes "" here.
    return FindCommandHelp(command) ? command : "";
}

std::optional<HelpRequest> FindHelpRequest(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    // This search covers every word and comes first, so --version wins over any request for help.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            HelpRequest request;
            request.version = true;
            request.module = ValueAfter(argc, argv, "--module");
            request.registry = ValueAfter(argc, argv, "--registry");
            return request;
        }
    // An empty topic stands for the overview.
    if (IsHelpFlag(argv[1]))
        return HelpRequest{};
    if (std::strcmp(argv[1], "help") == 0) {
        HelpRequest request;
        // The words are judged from left to right and the first that decides ends the loop: --help
        // or -h gives the usage of help itself, whatever topic came before it.
        for (int i = 2; i < argc; ++i) {
            if (IsHelpFlag(argv[i])) {
                request.topic = "help";
                return request;
            }
            if (const std::string problem = HelpOptionProblem(argv[i]); !problem.empty()) {
                // The topic may already hold earlier words, so the problem has to be looked at
                // before the topic.
                request.problem = problem;
                return request;
            }
            // The words are joined by single spaces, so "help lon discover" gives the topic "lon
            // discover", the form in which the table names it.
            if (i > 2)
                request.topic += ' ';
            request.topic += argv[i];
        }
        return request;
    }
    const int first = CommandStart(argc, argv);
    const std::string command = CommandAt(argc, argv, first);
    // Without a command the loop does not run, so "bogus --help" is no help request. For a command
    // of two words it starts at the second, which does no harm. For "lon --help" the topic is the
    // group "lon".
    for (int i = first + 1; !command.empty() && i < argc; ++i)
        if (IsHelpFlag(argv[i])) {
            HelpRequest request;
            request.topic = command;
            return request;
        }
    return std::nullopt;
}

int PrintHelp(const std::string& topic, std::ostream& out, std::ostream& err)
{
    if (topic.empty()) {
        out << HostOverview();
        return 0;
    }
    if (topic == "--commands") {
        for (const CommandHelp& command : Commands())
            out << command.name << "\n";
        return 0;
    }
    // Groups are tested before commands because FindCommandHelp would not find a bare group and it
    // would be reported as unknown.
    if (IsGroup(topic)) {
        out << GroupUsage(topic);
        return 0;
    }
    const CommandHelp* command = FindCommandHelp(topic);
    if (command == nullptr) {
        // The topic comes from the command line and may hold anything, so the message shows it
        // through ShownToken.
        const int status = Failure(
            err, Unexpected{"no command '" + ShownToken(topic) + "'" + CommandSuggestion(topic), ErrorKind::Usage});
        err << UsageHint("help");
        return status;
    }
    out << CommandUsage(*command);
    return 0;
}
