#include "host/options/HostOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/options/HostHelp.h"
#include "host/options/IpRange.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The field a switch sets; none for --help and --version, which are answered before parsing.
bool* FlagOf(HostOptions& options, const std::string& flag)
{
    if (flag == "--configure")
        return &options.configure;
    if (flag == "--pages")
        return &options.pages;
    if (flag == "--check")
        return &options.check;
    if (flag == "--system")
        return &options.system;
    if (flag == "--all")
        return &options.all;
    if (flag == "--service-pin")
        return &options.servicePin;
    if (flag == "--dry-run")
        return &options.dryRun;
    if (flag == "--json")
        return &options.json;
    if (flag == "--csv")
        return &options.csv;
    if (flag == "--registered")
        return &options.registered;
    if (flag == "--names")
        return &options.namesOnly;
    return nullptr;
}

std::optional<int> Number(const std::string& text, int min, int max)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

bool IsIpv4(const std::string& text) { return lon::Ipv4::Parse(text).has_value(); }

// Whole seconds, or seconds with up to three decimals; from 0.001 to 3600.
std::optional<int> Milliseconds(const std::string& text)
{
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (fraction.size() > 3 || (point != std::string::npos && fraction.empty()))
        return std::nullopt;
    fraction.resize(3, '0');
    const auto seconds = Number(whole, 0, 3600);
    const auto thousandths = Number(fraction, 0, 999);
    if (!seconds || !thousandths)
        return std::nullopt;
    const int ms = *seconds * 1000 + *thousandths;
    return ms > 0 && ms <= 3600 * 1000 ? std::optional<int>(ms) : std::nullopt;
}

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

    bool Option(const std::string& option, const std::string& value)
    {
        const std::string& command = m_options.command;
        if (option == "--module")
            m_options.module = value;
        else if (option == "--trace")
            m_options.trace = value;
        else if (option == "--registry")
            m_options.registry = value;
        else if (option == "--network")
            m_options.network = value;
        else if (option == "--snapshot")
            m_options.snapshot = value;
        else if (option == "--log")
            m_options.log = value;
        else if (option == "--name")
            m_options.name = value;
        else if (option == "--plan")
            m_options.plan = value;
        else if (option == "--names")
            m_options.namesFile = value;
        else if (option == "--yes")
            return (m_options.confirmedId = lon::NeuronId::Parse(value))
                ? true
                : Bad(option, "the Neuron ID of the device to take (12 hex digits, as 'lon discover' prints them)");
        else if (option == "--key-file")
            m_options.keyFile = value;
        else if (option == "--program-id")
            return (m_options.programId = lon::ProgramId::Parse(value)) ? true
                                                                        : Bad(option, "a program ID of 16 hex digits");
        else if (option == "--node" && (command == "open" || command == "run"))
            m_options.node = value;
        else if (option == "--node")
            return Store(m_options.nodeNumber, Number(value, 1, 127), option, "a node number from 1 to 127");
        else if (option == "--subnet")
            return Store(m_options.subnet, Number(value, 1, 255), option, "a subnet number from 1 to 255");
        else if (option == "--seconds")
            return Store(m_options.listenMs, Milliseconds(value), option, "a number of seconds from 0.001 to 3600");
        else if (option == "--to")
            return IsIpv4(value) ? (m_options.to = value, true) : Bad(option, "an IPv4 address");
        else if (option == "--ip" && command == "lon discover")
            return IpRange::Parse(value) ? (m_options.ipRange = value, true)
                                         : Bad(option,
                                               "an IPv4 address, a prefix (10.1.2.0/24) or a range "
                                               "(10.1.2.10-10.1.2.99)");
        else if (option == "--ip")
            return value == "derived" || IsIpv4(value) ? (m_options.ip = value == "derived" ? "" : value, true)
                                                       : Bad(option, "an IPv4 address or 'derived'");
        else if (option == "--domain")
            return Domain(value);
        else if (option == "--jobs")
            return Store(m_options.jobs, Number(value, 1, 256), option, "a number of jobs from 1 to 256");
        else if (option == "--timeout")
            return Store(m_options.timeoutMs,
                         Number(value, static_cast<int>(lon::kShortestTransmitTimer.count()),
                                static_cast<int>(lon::kLongestTransmitTimer.count())),
                         option, "a transmit timer in milliseconds from 16 to 3072");
        else if (option == "--retries")
            return Store(m_options.retries, Number(value, 0, lon::kMostRetries), option,
                         "a number of retries from 0 to 15");
        return true;
    }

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
        if (!step.option->TakesValue()) {
            if (bool* flag = FlagOf(m_options, step.word))
                *flag = true;
            return true;
        }
        // An empty domain ID is the domain of length 0.
        if (step.value.empty() && step.word != "--domain")
            return Fail("'" + step.word + "' needs a value, not an empty text");
        m_secondsGiven = m_secondsGiven || step.word == "--seconds";
        return Option(step.word, step.value);
    }

    bool SecondsGiven() const { return m_secondsGiven; }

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
        const auto nv = Number(value, 0, 4095);
        if (!nv)
            return Fail("'" + value +
                        "' is not an NV index or name: give a number from 0 to 4095 or a name as "
                        "'zr3-host nv NODE' lists them");
        m_options.nvIndex = *nv;
        return true;
    }

    bool Store(int& target, std::optional<int> value, const std::string& option, const char* what)
    {
        if (!value)
            return Bad(option, what);
        target = *value;
        return true;
    }

    bool Store(std::optional<int>& target, std::optional<int> value, const std::string& option, const char* what)
    {
        if (!value)
            return Bad(option, what);
        target = value;
        return true;
    }

    bool Domain(const std::string& value)
    {
        m_options.domain = lon::Domain::Parse(value);
        return m_options.domain || Bad("--domain", "a domain ID of 0, 1, 3 or 6 bytes in hex (7F0000)");
    }

    bool Bad(const std::string& option, const std::string& what) { return Fail("'" + option + "' needs " + what); }

    bool Fail(const std::string& message)
    {
        m_error = message;
        return false;
    }

    HostOptions& m_options;
    std::string& m_error;
    bool m_secondsGiven = false;
};

bool IsCommon(const std::string& option) { return option == "--registry" || option == "--network"; }

// The common options before the command (--registry PATH, --network=PATH), read with the
// command's own words; i moves past them.
std::vector<std::string> LeadingOptionWords(int argc, char** argv, int& i)
{
    std::vector<std::string> words;
    while (i < argc) {
        const std::string word = argv[i];
        const std::string name = CommandLineParser::NameOf(word);
        const bool attached = name.size() < word.size();
        if (!IsCommon(name) || (!attached && i + 1 >= argc))
            break;
        words.push_back(word);
        if (!attached)
            words.push_back(argv[i + 1]);
        i += attached ? 1 : 2;
    }
    return words;
}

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

bool CheckCommission(HostOptions& options, bool secondsGiven, std::string& error)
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
            : secondsGiven                               ? "--seconds"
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
    if (!secondsGiven)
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
    int i = 1;
    std::vector<std::string> given = LeadingOptionWords(argc, argv, i);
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
    if (options.command == "lon commission" && !CheckCommission(options, parser.SecondsGiven(), error))
        return Unexpected{error};
    return options;
}
