#include "host/options/HostOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/base/WholeNumber.h"
#include "host/options/HostHelp.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <cctype>

namespace {

// A positional's name for messages, without the mark of an optional one.
std::string PositionalName(const char* name)
{
    std::string shown = name;
    while (!shown.empty() && (shown.back() == '?' || shown.back() == '*'))
        shown.pop_back();
    return shown;
}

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
                            (step.index < syntax.arguments.size() ? PositionalName(syntax.arguments[step.index])
                                                                  : "no empty argument") +
                            ", not an empty text");
            if (step.kind == Kind::ExtraArgument)
                return Fail("unexpected argument '" + ShownToken(step.word) + "' after '" + command + "'");
            return Positional(step.index, step.word);
        case Kind::UnknownOption:
            return Fail("'" + ShownToken(step.word) + "' is not an option of '" + command + "'" +
                        words.Suggestion(step.word));
        case Kind::MissingValue: return Fail("'" + step.word + "' needs a value");
        case Kind::ValueOfSwitch: return Fail(CommandLineParser::SwitchGivenValue(step.word));
        case Kind::Repeated: return Fail(CommandLineParser::GivenAgain(command, step.word));
        case Kind::Option: break;
        case Kind::End: return true;
        }
        const OptionTarget& target = step.option->target;
        if (step.option->TakesValue() && step.value.empty() && !target.TakesEmpty())
            return Fail("'" + step.word + "' needs a value, not an empty text");
        return target.Take(m_options, step.value) || Bad(step.word, target.NeedsFor(step.value));
    }

    bool Positional(std::size_t index, const std::string& value)
    {
        const std::string& command = m_options.command;
        if (command == "lon key" && index > 0) {
            m_options.words.push_back(value);
            return true;
        }
        if (index == 0) {
            m_options.argument = value;
            if (command == "lon commission") {
                const auto id = lon::NeuronId::Parse(value);
                if (!id)
                    return Fail("'" + value +
                                "' is not a Neuron ID: give 12 hex digits, as 'lon discover' prints them");
                m_options.neuronId = *id;
            }
            return true;
        }
        if (index == 1)
            return NvIndexOrName(value);
        const auto bytes = lon::ParseHex(value);
        if (!bytes || bytes->empty())
            return Fail("'" + value +
                        "' is not an NV value: give its bytes as hex digits, two a byte (00C8, or \"00 C8\")");
        m_options.nvValue = std::vector<BYTE>(bytes->begin(), bytes->end());
        return true;
    }

private:
    // A number from 0 to 4095, or a name as the plug-in gives it (a letter, then letters and
    // digits), looked up when the node's plug-in is known.
    bool NvIndexOrName(const std::string& value)
    {
        const bool isName = !value.empty() && std::isalpha(static_cast<unsigned char>(value.front())) &&
            std::all_of(value.begin(), value.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (isName) {
            m_options.nvName = value;
            return true;
        }
        const auto nv = WholeNumber(value, 0, 4095);
        if (!nv)
            return Fail("'" + value +
                        "' is not an NV index or name: give a number from 0 to 4095 or a name as "
                        "'zr3-host nv NODE' lists them");
        m_options.nvIndex = *nv;
        return true;
    }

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
            error = "'lon' needs one of: discover, commission, address, forget, key";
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

// lon commission takes a NEURON_ID and --name, or --service-pin and --name or --names.
// One form of list at a time; --check asks the nodes, which only the table and JSON show.
bool CheckNodes(const HostOptions& options, std::string& error)
{
    if (options.check && (options.namesOnly || options.csv))
        error = std::string("'nodes' takes --check or ") + (options.csv ? "--csv" : "--names") + ", not both";
    else if (int(options.namesOnly) + int(options.csv) + int(options.json) > 1)
        error = "'nodes' takes one of --names, --csv and --json";
    return error.empty();
}

bool CheckPlan(const HostOptions& options, std::string& error)
{
    if (!options.argument.empty() || options.servicePin || options.confirmedId || !options.name.empty() ||
        !options.namesFile.empty() || options.programId || options.subnet || options.nodeNumber || !options.to.empty())
        error = "'lon commission --plan' takes every device from the plan: give no NEURON_ID, --service-pin, "
                "--yes, --name, --names, --program-id, --subnet, --node or --to beside it";
    return error.empty();
}

bool CheckCommission(HostOptions& options, std::string& error)
{
    if (!options.plan.empty())
        return CheckPlan(options, error);
    if (options.dryRun || options.jobs != 1) {
        error = std::string("'lon commission ") + (options.dryRun ? "--dry-run" : "--jobs") + "' goes with --plan FILE";
        return false;
    }
    if (!options.servicePin) {
        const char* pinOnly = !options.namesFile.empty() ? "--names"
            : options.confirmedId                        ? "--yes"
            : options.programId                          ? "--program-id"
            : options.secondsGiven                       ? "--seconds"
                                                         : nullptr;
        if (options.argument.empty())
            error = "'lon commission' needs a NEURON_ID, --service-pin to take the device whose service pin is "
                    "pressed next, or --plan FILE";
        else if (pinOnly)
            error = std::string("'") + pinOnly + "' goes with --service-pin, not with a NEURON_ID";
        else if (options.name.empty())
            error = "'lon commission' needs --name NAME";
        return error.empty();
    }
    if (!options.secondsGiven)
        options.listenMs = 120 * 1000;
    if (!options.argument.empty())
        error = "'lon commission' takes a NEURON_ID or --service-pin, not both";
    else if (!options.name.empty() && !options.namesFile.empty())
        error = "'lon commission --service-pin' takes --name NAME or --names FILE, not both";
    else if (options.name.empty() && options.namesFile.empty())
        error = "'lon commission --service-pin' needs --name NAME (one device) or --names FILE (one device a line)";
    else if (!options.namesFile.empty() && options.confirmedId)
        error = "'--yes NEURON_ID' confirms one device: give it with --name NAME, not with --names FILE (a "
                "terminal asks about each device of a names file)";
    else if (!options.namesFile.empty() && options.nodeNumber)
        error = "'--node' gives one device its node number: with --names, leave it out, and each device takes the "
                "next free node";
    return error.empty();
}

std::size_t RequiredCount(const CommandHelp& syntax)
{
    return static_cast<std::size_t>(std::count_if(syntax.arguments.begin(), syntax.arguments.end(),
                                                  [](const char* p) { return std::string(p).back() != '?'; }));
}

std::size_t MostArguments(const CommandHelp& syntax)
{
    const bool repeating =
        !syntax.arguments.empty() && std::string(syntax.arguments.back()).find('*') != std::string::npos;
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
        return Unexpected{"'" + options.command + "' needs " + syntax->arguments[words.ArgumentCount()]};
    if (options.command == "lon discover" && options.csv && options.json)
        return Unexpected{"'lon discover' takes --csv or --json, not both"};
    if (options.command == "nodes" && !CheckNodes(options, error))
        return Unexpected{error};
    if (options.command == "lon commission" && !CheckCommission(options, error))
        return Unexpected{error};
    return options;
}
