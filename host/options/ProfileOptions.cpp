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

// One step of the command's words; false, with the error set, when it is bad usage.
bool Take(ProfileOptions& options, const CommandHelp& syntax, const CommandLineParser::Step& step,
          const CommandLineParser& words, std::string& error)
{
    using Kind = CommandLineParser::Kind;
    switch (step.kind) {
    case Kind::Argument: {
        const OptionTarget& target = syntax.arguments[step.index].target;
        if (!target.Take(options, step.word)) {
            error = target.NeedsFor(step.word);
            return false;
        }
        return true;
    }
    case Kind::ExtraArgument:
        error = "unexpected '" + ShownToken(step.word) + "' after " + (options.file.empty() ? "the command" : "FILE");
        return false;
    case Kind::UnknownOption:
    case Kind::MissingValue:
    case Kind::ValueOfSwitch:
    case Kind::Repeated: error = UsageProblemOf(step, Named(options), words); return false;
    case Kind::Option: break;
    case Kind::End: return true;
    }
    const OptionTarget& target = step.option->target;
    if (step.option->TakesValue() && step.value.empty()) {
        error = "'" + step.word + "' needs a value, not an empty text";
        return false;
    }
    if (!target.Take(options, step.value)) {
        error = "'" + step.word + "' needs " + target.NeedsFor(step.value) + ", not '" + ShownToken(step.value) + "'";
        return false;
    }
    return true;
}

} // namespace

bool IsProfileCommand(const char* word)
{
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
                options.command = "save";
                options.help = true;
                return options;
            }
            return Unexpected{argc <= i ? "'profile' needs save, diff or apply"
                                        : "unknown profile command '" + ShownToken(argv[i]) + "'" +
                                      DidYouMean(argv[i], commands)};
        }
        options.command = argv[i++];
    }
    const CommandHelp& syntax = *FindCommandHelp(Named(options));
    const std::vector<CommandLineOption> common = ProfileCommonOptions(syntax);
    std::vector<std::string> given(argv + 1, argv + start);
    given.insert(given.end(), argv + i, argv + argc);
    CommandLineParser words(std::move(given), {&syntax.options, &common}, syntax.arguments.size());
    std::string error;
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next())
        if (!Take(options, syntax, step, words, error))
            return Unexpected{error};
    if (options.help)
        return options;
    if (const std::string problem = syntax.check.ProblemOf(options); !problem.empty())
        return Unexpected{problem};
    return options;
}
