/*
 * Turns the command line of the profile and log commands into ProfileOptions, or into a failure of
 * kind Usage. ParseProfileOptions finds the command and its help entry, which doubles as its
 * syntax, then feeds the remaining words one step at a time to Take, which stores each through the
 * target bound to it. Options are first judged alone; the entry's check sees them together only
 * after the last word.
 */
#include "host/options/ProfileOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/base/NearestWord.h"
#include "host/options/HostHelp.h"
#include "platform/text/MessageText.h"

#include <algorithm>

namespace {
std::string FirstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

std::string Named(const ProfileOptions& options)
{
    return options.command == "log" ? "log" : "profile " + options.command;
}

Unexpected BadUsage(const std::string& message) { return Unexpected{message, ErrorKind::Usage}; }

// One step of the command's words; a failure of kind Usage when it is bad usage.
Expected<void> Take(ProfileOptions& options, const CommandHelp& syntax, const CommandLineParser::Step& step,
                    const CommandLineParser& words)
{
    using Kind = CommandLineParser::Kind;
    switch (step.kind) {
    case Kind::Argument: {
        const OptionTarget& target = syntax.arguments[step.index].target;
        if (!target.Take(options, step.word))
            return BadUsage(target.NeedsFor(step.word));
        return {};
    }
    case Kind::ExtraArgument:
        return BadUsage("unexpected '" + ShownToken(step.word) + "' after " +
                        (options.file.empty() ? "the command" : "FILE"));
    case Kind::UnknownOption:
    case Kind::MissingValue:
    case Kind::ValueOfSwitch:
    case Kind::Repeated: return BadUsage(UsageProblemOf(step, Named(options), words));
    case Kind::Option: break;
    case Kind::End: return {};
    }
    const OptionTarget& target = step.option->target;
    // Tested before the target is asked, since a target that takes any text would store the empty
    // one.
    if (step.option->TakesValue() && step.value.empty())
        return BadUsage("'" + step.word + "' needs a value, not an empty text");
    if (!target.Take(options, step.value))
        return BadUsage("'" + step.word + "' needs " + target.NeedsFor(step.value) + ", not '" +
                        ShownToken(step.value) + "'");
    return {};
}

} // namespace

bool IsProfileCommand(const char* word)
{
    // Several entries share the first word profile, so only that part of the name is compared.
    for (const CommandHelp& command : HostCommands())
        if (command.profileCommand && FirstWord(command.name) == word)
            return true;
    return false;
}

Expected<ProfileOptions> ParseProfileOptions(int argc, char** argv)
{
    // The common options may also come before the command.
    const int start = CommandStart(argc, argv);
    ProfileOptions options;
    int i = start + 1;
    if (std::string(argv[start]) == "log") {
        options.command = "log";
    } else {
        const std::vector<std::string> commands = SecondWordsOf("profile");
        if (argc <= i || std::find(commands.begin(), commands.end(), argv[i]) == commands.end()) {
            if (argc > i && std::string(argv[i]) == "--help") {
                // profile --help names no command, so save is filled in to leave a known one
                // beside the help flag.
                options.command = "save";
                options.help = true;
                return options;
            }
            return BadUsage(argc <= i ? "'profile' needs save, diff or apply"
                                      : "unknown profile command '" + ShownToken(argv[i]) + "'" +
                                    DidYouMean(argv[i], commands));
        }
        options.command = argv[i++];
    }
    // The dereference relies on the name being in the table: it is log, or profile and a word that
    // SecondWordsOf gave.
    const CommandHelp& syntax = *FindCommandHelp(Named(options));
    const std::vector<CommandLineOption> common = ProfileCommonOptions(syntax);
    // Words before the command join those after it: --timeout 100 profile save F leaves --timeout
    // 100 F for the parser.
    std::vector<std::string> given(argv + 1, argv + start);
    given.insert(given.end(), argv + i, argv + argc);
    // The parser is given the address of common, which therefore has to stay alive as long as
    // words is used.
    CommandLineParser words(std::move(given), {&syntax.options, &common}, syntax.arguments.size());
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next())
        TRY(Take(options, syntax, step, words));
    // Comes before the check so that profile diff --help works without a FILE.
    if (options.help)
        return options;
    if (const std::string problem = syntax.check.ProblemOf(options); !problem.empty())
        return BadUsage(problem);
    return options;
}
