#include "host/options/HostOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/options/HostHelp.h"
#include "platform/text/MessageText.h"

#include <algorithm>

namespace {

class Parser {
public:
    Parser(HostOptions& options, std::string& error) : m_options(options), m_error(error) {}

    // One step of the command's words; false, with the error set, when it is bad usage.
    bool Take(const CommandLineParser::Step& step, const CommandHelp& syntax, const CommandLineParser& words)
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
        case Kind::End: return true;
        }
        const OptionTarget& target = step.option->target;
        if (step.option->TakesValue() && step.value.empty() && !target.TakesEmpty())
            return Fail("'" + step.word + "' needs a value, not an empty text");
        return target.Take(m_options, step.value) || Bad(step.word, target.NeedsFor(step.value));
    }

    // The word of the index-th argument; the last one declared takes every further word.
    bool Positional(const CommandHelp& syntax, std::size_t index, const std::string& word)
    {
        const CommandLineArgument& argument = syntax.arguments[std::min(index, syntax.arguments.size() - 1)];
        return argument.target.Take(m_options, word) || Fail(argument.target.NeedsFor(word));
    }

private:
    bool Bad(const std::string& option, const std::string& what) { return Fail("'" + option + "' needs " + what); }

    bool Fail(const std::string& message)
    {
        m_error = message;
        return false;
    }

    HostOptions& m_options;
    std::string& m_error;
};

// The command starting at argv[next]; next moves past its words.
const CommandHelp* FindCommand(int argc, char** argv, int& next, std::string& error)
{
    if (next >= argc) {
        error = "no command given";
        return nullptr;
    }
    std::string name = argv[next++];
    if (name == "lon") {
        if (next >= argc) {
            error = "'lon' needs one of: " + CommandsOfGroupText("lon");
            return nullptr;
        }
        name += std::string(" ") + argv[next++];
    }
    // help is answered before parsing, the profile commands have a parser of their own.
    const CommandHelp* command = FindCommandHelp(name);
    if (command == nullptr || command->profileCommand || name == "help") {
        error = "unknown command '" + ShownToken(name) + "'" + CommandSuggestion(name);
        return nullptr;
    }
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
            return Unexpected{request->problem};
        HostOptions answer;
        answer.command = request->version ? "version" : "help";
        answer.argument = request->topic;
        answer.module = request->module;
        answer.registry = request->registry;
        return answer;
    }
    HostOptions options;
    std::string error;
    Parser parser(options, error);
    // The common options may also come before the command.
    int i = CommandStart(argc, argv);
    std::vector<std::string> given(argv + 1, argv + i);
    const CommandHelp* syntax = FindCommand(argc, argv, i, error);
    if (!syntax)
        return Unexpected{error};
    options.command = syntax->name;
    given.insert(given.end(), argv + i, argv + argc);
    CommandLineParser words(std::move(given), {&syntax->options, &HostCommonOptions()}, MostArguments(*syntax));
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next())
        if (!parser.Take(step, *syntax, words))
            return Unexpected{error};
    if (words.ArgumentCount() < RequiredCount(*syntax))
        return Unexpected{"'" + options.command + "' needs " + syntax->arguments[words.ArgumentCount()].name};
    if (const std::string problem = syntax->check.ProblemOf(options); !problem.empty())
        return Unexpected{problem};
    return options;
}
