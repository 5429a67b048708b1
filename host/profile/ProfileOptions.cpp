#include "host/profile/ProfileOptions.h"

#include "host/base/CommandLineParser.h"
#include "host/base/NearestWord.h"
#include "host/lon/TransactionSettings.h"
#include "host/options/HostHelp.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <charconv>

namespace {
// Beside a command's own options: --help, and on the profile commands the stores.
std::vector<CommandLineOption> CommonOptionsOf(const CommandHelp& command)
{
    std::vector<CommandLineOption> taken;
    for (const CommandLineOption& option : HostCommonOptions())
        if (option.name == "--help" || (command.storeOptions && option.TakesValue()))
            taken.push_back(option);
    return taken;
}
bool SetFlag(ProfileOptions& options, const std::string& flag)
{
    if (flag == "--all")
        options.all = true;
    else if (flag == "--simulated")
        options.simulated = true;
    else if (flag == "--dry-run")
        options.dryRun = true;
    else if (flag == "--resume")
        options.resume = true;
    else if (flag == "--table")
        options.table = true;
    else if (flag == "--json")
        options.json = true;
    else if (flag == "--partial")
        options.partial = true;
    else
        options.help = true;
    return true;
}

std::optional<int> NumberFrom(const std::string& text, int min, int max)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

bool SetTransactionOption(ProfileOptions& options, const std::string& option, const std::string& value,
                          std::string& error)
{
    const bool timer = option == "--timeout";
    const auto number = timer ? NumberFrom(value, static_cast<int>(lon::kShortestTransmitTimer.count()),
                                           static_cast<int>(lon::kLongestTransmitTimer.count()))
                              : NumberFrom(value, 0, lon::kMostRetries);
    if (!number) {
        error = timer ? "'--timeout' needs a transmit timer in milliseconds from 16 to 3072, not '"
                      : "'--retries' needs a number of retries from 0 to 15, not '";
        error += ShownToken(value) + "'";
        return false;
    }
    (timer ? options.timeoutMs : options.retries) = number;
    return true;
}

bool SetValue(ProfileOptions& options, const std::string& option, const std::string& value, std::string& error)
{
    if (option == "--node") {
        options.nodes.push_back(value);
    } else if (option == "--jobs") {
        int jobs = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
        if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 256) {
            error = "'--jobs' needs a number of jobs from 1 to 256, not '" + ShownToken(value) + "'";
            return false;
        }
        options.jobs = jobs;
    } else if (option == "--timeout" || option == "--retries") {
        return SetTransactionOption(options, option, value, error);
    } else if (option == "--log") {
        options.log = value;
    } else if (option == "--since") {
        options.since = value;
    } else if (option == "--module") {
        options.module = value;
    } else if (option == "--registry") {
        options.registry = value;
    } else {
        options.network = value;
    }
    return true;
}

std::string Named(const ProfileOptions& options)
{
    return options.command == "log" ? "log" : "profile " + options.command;
}

// One step of the command's words; false, with the error set, when it is bad usage.
bool Take(ProfileOptions& options, const CommandLineParser::Step& step, const CommandLineParser& words,
          std::string& error)
{
    using Kind = CommandLineParser::Kind;
    switch (step.kind) {
    case Kind::Argument: options.file = step.word; return true;
    case Kind::ExtraArgument:
        error = "unexpected '" + ShownToken(step.word) + "' after " + (options.file.empty() ? "the command" : "FILE");
        return false;
    case Kind::UnknownOption:
        error = "'" + ShownToken(step.word) + "' is not an option of '" + Named(options) + "'" +
            words.Suggestion(step.word);
        return false;
    case Kind::MissingValue: error = "'" + step.word + "' needs a value"; return false;
    case Kind::ValueOfSwitch: error = CommandLineParser::SwitchGivenValue(step.word); return false;
    case Kind::Repeated: error = CommandLineParser::GivenAgain(Named(options), step.word); return false;
    case Kind::Option: break;
    case Kind::End: return true;
    }
    if (!step.option->TakesValue())
        return SetFlag(options, step.word);
    if (step.value.empty()) {
        error = "'" + step.word + "' needs a value, not an empty text";
        return false;
    }
    return SetValue(options, step.word, step.value, error);
}

bool CheckCombination(const ProfileOptions& options, std::string& error)
{
    if (options.help)
        return true;
    const std::string name = Named(options);
    if (options.command != "log" && options.file.empty()) {
        error = "'" + name + "' needs a profile FILE";
        return false;
    }
    if (options.all && !options.nodes.empty()) {
        error = "give either --node or --all, not both";
        return false;
    }
    if (options.table && options.json) {
        error = "give either --table or --json, not both";
        return false;
    }
    if (options.simulated && (options.all || !options.nodes.empty())) {
        error = "--simulated names the built-in simulated node; give it without --node and --all";
        return false;
    }
    if (options.command != "log" && !options.simulated && !options.all && options.nodes.empty()) {
        error = "'" + name + "' needs " +
            (options.command == "save" ? "the node to read: --node NODE" : "the nodes to work on: --node NODE, --all") +
            ", or --simulated for the built-in simulated node";
        return false;
    }
    return true;
}
} // namespace

bool IsProfileCommand(const char* word)
{
    const std::string command = word;
    return command == "profile" || command == "log";
}

Expected<ProfileOptions> ParseProfileOptions(int argc, char** argv)
{
    ProfileOptions options;
    int i = 2;
    if (std::string(argv[1]) == "log") {
        options.command = "log";
    } else {
        static const std::vector<std::string> commands{"save", "diff", "apply"};
        if (argc < 3 || std::find(commands.begin(), commands.end(), argv[2]) == commands.end()) {
            if (argc >= 3 && std::string(argv[2]) == "--help") {
                options.command = "save";
                options.help = true;
                return options;
            }
            return Unexpected{argc < 3 ? "'profile' needs save, diff or apply"
                                       : "unknown profile command '" + ShownToken(argv[2]) + "'" +
                                      DidYouMean(argv[2], commands)};
        }
        options.command = argv[2];
        i = 3;
    }
    const CommandHelp& syntax = *FindCommandHelp(Named(options));
    const std::vector<CommandLineOption> common = CommonOptionsOf(syntax);
    CommandLineParser words(std::vector<std::string>(argv + i, argv + argc), {&syntax.options, &common},
                            syntax.arguments.size());
    std::string error;
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next())
        if (!Take(options, step, words, error))
            return Unexpected{error};
    if (!CheckCombination(options, error))
        return Unexpected{error};
    return options;
}
