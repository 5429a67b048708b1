#include "host/options/HostOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/options/HostHelp.h"
#include "platform/text/MessageText.h"

#include <algorithm>

namespace {

class Parser {
public:
    explicit Parser(HostOptions& options) : m_options(options) {}

    // One step of the command's words; a failure of kind Usage when it is bad usage.
    Expected<void> Take(const CommandLineParser::Step& step, const CommandHelp& syntax, const CommandLineParser& words)
    {
        using Kind = CommandLineParser::Kind;
        const std::string& command = m_options.command;
        switch (step.kind) {
        case Kind::Argument:
        case Kind::ExtraArgument:
            if (step.word.empty())
                return Fail("'" + command + "' needs " +
                            (step.index < syntax.arguments.size() ? syntax.arguments[step.index].Shown()
                                                                  : "no empty argument") +
                            ", not an empty text");
            if (step.kind == Kind::ExtraArgument)
                return Fail("unexpected argument '" + ShownToken(step.word) + "' after '" + command + "'");
            return Positional(syntax, step.index, step.word);
        case Kind::UnknownOption:
        case Kind::MissingValue:
        case Kind::ValueOfSwitch:
        case Kind::Repeated: return Fail(UsageProblemOf(step, command, words));
        case Kind::Option: break;
        case Kind::End: return {};
        }
        const OptionTarget& target = step.option->target;
        if (step.option->TakesValue() && step.value.empty() && !target.TakesEmpty())
            return Fail("'" + step.word + "' needs a value, not an empty text");
        if (!target.Take(m_options, step.value))
            return Fail("'" + step.word + "' needs " + target.NeedsFor(step.value));
        return {};
    }

    // The word of the index-th argument; the last one declared takes every further word.
    Expected<void> Positional(const CommandHelp& syntax, std::size_t index, const std::string& word)
    {
        const CommandLineArgument& argument = syntax.arguments[std::min(index, syntax.arguments.size() - 1)];
        if (!argument.target.Take(m_options, word))
            return Fail(argument.target.NeedsFor(word));
        return {};
    }

private:
    static Unexpected Fail(const std::string& message) { return Unexpected{message, ErrorKind::Usage}; }

    HostOptions& m_options;
};

// The command starting at argv[next]; next moves past its words.
Expected<const CommandHelp*> FindCommand(int argc, char** argv, int& next)
{
    if (next >= argc)
        return Unexpected{"no command given", ErrorKind::Usage};
    std::string name = argv[next++];
    if (name == "lon") {
        if (next >= argc)
            return Unexpected{"'lon' needs one of: " + CommandsOfGroupText("lon"), ErrorKind::Usage};
        name += std::string(" ") + argv[next++];
    }
    // help is answered before parsing, the profile commands have a parser of their own.
    const CommandHelp* command = FindCommandHelp(name);
    if (command == nullptr || command->profileCommand || name == "help")
        return Unexpected{"unknown command '" + ShownToken(name) + "'" + CommandSuggestion(name), ErrorKind::Usage};
    return command;
}

std::size_t RequiredCount(const CommandHelp& syntax)
{
    return static_cast<std::size_t>(std::count_if(syntax.arguments.begin(), syntax.arguments.end(),
                                                  [](const CommandLineArgument& a) { return !a.Optional(); }));
}

std::size_t MostArguments(const CommandHelp& syntax)
{
    const bool repeating = !syntax.arguments.empty() && syntax.arguments.back().TakesTheRest();
    return repeating ? CommandLineParser::kAnyNumber : syntax.arguments.size();
}

} // namespace

lon::TransactionSettings TransactionSettingsFor(const HostOptions& options, const lon::TransactionSettings& stored)
{
    const auto timer = options.timeoutMs ? std::optional(lon::Milliseconds{*options.timeoutMs}) : std::nullopt;
    return stored.With(timer, options.retries);
}

Expected<HostOptions> ParseHostOptions(int argc, char** argv)
{
    if (const auto request = FindHelpRequest(argc, argv)) {
        if (!request->problem.empty())
            return Unexpected{request->problem, ErrorKind::Usage};
        HostOptions answer;
        answer.command = request->version ? "version" : "help";
        answer.argument = request->topic;
        answer.module = request->module;
        answer.registry = request->registry;
        return answer;
    }
    HostOptions options;
    Parser parser(options);
    // The common options may also come before the command.
    int i = CommandStart(argc, argv);
    std::vector<std::string> given(argv + 1, argv + i);
    const CommandHelp* syntax = TRY(FindCommand(argc, argv, i));
    options.command = syntax->name;
    given.insert(given.end(), argv + i, argv + argc);
    CommandLineParser words(std::move(given), {&syntax->options, &HostCommonOptions()}, MostArguments(*syntax));
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next())
        TRY(parser.Take(step, *syntax, words));
    if (words.ArgumentCount() < RequiredCount(*syntax))
        return Unexpected{"'" + options.command + "' needs " + syntax->arguments[words.ArgumentCount()].name,
                          ErrorKind::Usage};
    if (const std::string problem = syntax->check.ProblemOf(options); !problem.empty())
        return Unexpected{problem, ErrorKind::Usage};
    return options;
}
