#include "host/profile/ProfileCommands.h"

#include "host/base/NaturalOrder.h"
#include "host/base/StandardOutput.h"
#include "host/base/UserText.h"
#include "host/base/WholeFile.h"
#include "host/hosting/PluginLocator.h"
#include "host/hosting/PluginModule.h"
#include "host/hosting/PluginNodeVariables.h"
#include "host/hosting/RegistryStores.h"
#include "host/listing/JsonLine.h"
#include "host/listing/TableRenderer.h"
#include "host/node/NodeName.h"
#include "host/options/HostHelp.h"
#include "host/profile/ApplyProgress.h"
#include "host/profile/ApplySummary.h"
#include "host/profile/BuiltInNodeSource.h"
#include "host/profile/FieldDifference.h"
#include "host/profile/FleetRunner.h"
#include "host/profile/InterruptStop.h"
#include "host/profile/NetworkNodes.h"
#include "host/profile/ProfileApplier.h"
#include "host/profile/ProfileSaver.h"
#include "host/profile/ResumePoint.h"
#include "host/writelog/LogListing.h"
#include "host/writelog/LoggingNode.h"
#include "host/writelog/WriteLog.h"
#include "interfaces/NodeCallResult.h"
#include "platform/registry/Registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

namespace {
// Enough problems to fix first; a profile of many thousand bad fields must not flood the terminal.
constexpr std::size_t kShownProblems = 10;

// What was refused and, a line each below it, why.
Unexpected Refusal(const std::string& what, const std::vector<std::string>& problems)
{
    std::string message = what + ":";
    for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
        message += "\n  " + problems[i];
    if (problems.size() > kShownProblems)
        message += "\n  and " + std::to_string(problems.size() - kShownProblems) + " more problem" +
            (problems.size() - kShownProblems == 1 ? "" : "s") + " of the same profile, not shown";
    return Unexpected{message, ErrorKind::Refused};
}

// The plug-in module for the nodes, and its description of their configuration.
struct Plugin {
    std::unique_ptr<PluginModule> module;
    std::optional<PluginConfiguration> configuration;
};

Expected<Plugin> LoadPlugin(const ProfileOptions& options, const std::string& programId)
{
    HostOptions stores;
    stores.module = options.module;
    stores.registry = options.registry;
    Plugin plugin;
    plugin.module = TRY(LoadPluginModule(stores, programId, " (or give --module MODULE)"));
    auto configuration = PluginConfiguration::FromDescription(plugin.module->Configuration());
    if (!configuration)
        return Unexpected{"'" + plugin.module->Path() + "': " + configuration.Error(), configuration.Kind()};
    plugin.configuration = std::move(*configuration);
    return plugin;
}

std::vector<std::size_t> NvLengthsOf(const Plugin& plugin)
{
    return PluginNodeVariables::LengthsIn(plugin.module->NodeVariables());
}

// The node source the options ask for, unless the environment brings its own.
Expected<NodeSource*> SourceFor(const ProfileOptions& options, ProfileCommandEnvironment& environment,
                                std::unique_ptr<NodeSource>& owned)
{
    if (environment.nodes != nullptr)
        return environment.nodes;
    if (options.simulated)
        owned = std::make_unique<BuiltInNodeSource>();
    else
        owned = TRY(OpenNetworkNodes(options.network, options.timeoutMs, options.retries, environment.connections));
    return owned.get();
}

// A node that runs another program than the plug-in's cannot take its profile.
std::string ProgramProblem(const NodeTarget& node, const PluginConfiguration& configuration)
{
    if (node.programId.empty() || node.programId == configuration.ProgramId())
        return {};
    return node.Shown() + " runs program ID \"" + node.programId + "\", not \"" + configuration.ProgramId() + "\"";
}

// Writes through a file beside the target, so that a failed save leaves the old profile.
Expected<void> WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::remove(temporary.c_str());
            return Unexpected{"cannot write the profile '" + path + "'"};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return Unexpected{"cannot write the profile '" + path + "': " + ec.message()};
    }
    return {};
}

// What diff and apply share before any traffic: the profile read and checked against the
// plug-in, and the nodes chosen.
struct Preparation {
    std::unique_ptr<NodeSource> ownedSource;
    NodeSource* source = nullptr;
    std::vector<NodeTarget> nodes;
    Plugin plugin;
    std::optional<CheckedProfile> profile;
};

// A node named twice (in any case, as the store takes names) is one node, and two jobs must
// never work on one node at once.
void TakeEachNodeOnce(std::vector<NodeTarget>& nodes)
{
    std::set<std::string> seen;
    std::erase_if(nodes, [&seen](const NodeTarget& node) { return !seen.insert(FoldedNodeName(node.name)).second; });
}

Expected<void> Prepare(const ProfileOptions& options, ProfileCommandEnvironment& environment, Preparation& preparation,
                       const char* nothingDone)
{
    const auto text = WholeFileText(options.file);
    if (!text)
        return Unexpected{"cannot read the profile '" + options.file + "'"};
    ProfileDocument document;
    std::vector<std::string> problems;
    if (!ProfileFromJson(*text, document, problems))
        return Refusal("the profile '" + options.file + "' is refused, " + nothingDone, problems);
    preparation.source = TRY(SourceFor(options, environment, preparation.ownedSource));
    preparation.nodes = TRY(preparation.source->Select(options.nodes, options.all));
    TakeEachNodeOnce(preparation.nodes);
    std::stable_sort(preparation.nodes.begin(), preparation.nodes.end(),
                     [](const NodeTarget& a, const NodeTarget& b) { return NaturalLess(a.Shown(), b.Shown()); });
    if (preparation.nodes.empty())
        return Unexpected{"there are no nodes to work on; commission some first (zr3-host lon commission)",
                          ErrorKind::NotFound};
    // The nodes' program finds the plug-in; without it, the profile's does.
    const auto known = std::find_if(preparation.nodes.begin(), preparation.nodes.end(),
                                    [](const NodeTarget& node) { return !node.programId.empty(); });
    const std::string programId = known != preparation.nodes.end() ? known->programId : document.programId;
    preparation.plugin = TRY(LoadPlugin(options, programId));
    preparation.source->KnowNvLengths(NvLengthsOf(preparation.plugin));
    preparation.profile = CheckProfile(document, *preparation.plugin.configuration, problems);
    if (!preparation.profile)
        return Refusal("the profile '" + options.file + "' is refused, " + nothingDone, problems);
    return {};
}

// "28 fields", or "6 of 28 fields" when some are left out.
std::string FieldsCounted(std::size_t saved, std::size_t all)
{
    return (saved == all ? "" : std::to_string(saved) + " of ") + std::to_string(all) + " fields";
}

// Every field left out, with why: a profile's fields are few, and each one missing matters.
Unexpected RefusedPartialSave(const NodeTarget& target, const std::string& counted,
                              const std::vector<std::string>& leftOut)
{
    std::string message = "only " + counted + " of " + target.Shown() +
        " can be saved, so no profile was written ('--partial' saves them without the others):";
    for (const std::string& line : leftOut)
        message += "\n  " + line;
    return Unexpected{message, ErrorKind::Refused};
}

int SaveProfile(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    std::unique_ptr<NodeSource> owned;
    const auto sourceFound = SourceFor(options, environment, owned);
    if (!sourceFound)
        return Failure(environment.err, sourceFound.Failure());
    NodeSource* source = *sourceFound;
    const auto nodes = source->Select(options.nodes, false);
    if (!nodes)
        return Failure(environment.err, nodes.Failure());
    if (nodes->empty())
        return Failure(environment.err, "no node to save");
    const NodeTarget& target = nodes->front();
    const auto loaded = LoadPlugin(options, target.programId);
    if (!loaded)
        return Failure(environment.err, loaded.Failure());
    const Plugin& plugin = *loaded;
    source->KnowNvLengths(NvLengthsOf(plugin));
    const PluginConfiguration& configuration = *plugin.configuration;
    if (const std::string problem = ProgramProblem(target, configuration); !problem.empty())
        return Failure(environment.err, problem + "; no profile was written");

    const auto node = source->Open(target);
    if (!node)
        return Failure(environment.err, "cannot reach " + target.Shown() + ": " + node.Error());
    RetryingNode patient(**node, environment.retry);
    const auto values = ReadNodeValues(patient, configuration.Nvs());
    if (!values)
        return Failure(environment.err,
                       "cannot read " + target.Shown() + ": " + values.Error() + "; no profile was written");

    std::vector<std::string> leftOut;
    ProfileDocument document = ProfileOfNode(configuration, *values, leftOut);
    const std::string counted = FieldsCounted(document.entries.size(), configuration.Items().size());
    if (!leftOut.empty() && !options.partial)
        return Failure(environment.err, RefusedPartialSave(target, counted, leftOut));
    document.savedFrom = target.name;
    document.savedAt = LogTimeNow();
    const std::string json = ProfileToJson(document);
    if (options.file == "-")
        environment.out << json;
    else if (const auto written = WriteFile(options.file, json); !written)
        return Failure(environment.err, written.Failure());
    for (const std::string& line : leftOut)
        environment.err << "zr3-host: left out " << line << "\n";
    if (options.file != "-")
        environment.out << "saved " << counted << " of " << target.Shown() << " to " << options.file << "\n";
    return 0;
}

// One node's diff: the fields that differ, or why it could not be read.
struct NodeDiff {
    bool read = false;
    std::string problem;
    std::vector<FieldDifference> differences;
};

NodeDiff DiffNode(NodeSource& source, const NodeTarget& target, const Preparation& preparation,
                  const RetryPolicy& retry)
{
    NodeDiff diff;
    const PluginConfiguration& configuration = *preparation.plugin.configuration;
    diff.problem = ProgramProblem(target, configuration);
    if (!diff.problem.empty())
        return diff;
    const auto node = source.Open(target);
    if (!node) {
        diff.problem = node.Error();
        return diff;
    }
    RetryingNode patient(**node, retry);
    const auto values = ReadNodeValues(patient, preparation.profile->Nvs());
    if (!values) {
        diff.problem = values.Error();
        return diff;
    }
    diff.read = true;
    diff.differences = DifferencesOf(*preparation.profile, *values, configuration);
    return diff;
}

// The node's diff as plain texts, while the profile it points into is still open.
NodeComparison ComparisonOf(const NodeTarget& target, const std::optional<NodeDiff>& diff)
{
    NodeComparison comparison{target, NodeComparison::Result::NotRead, {}, {}};
    if (!diff)
        return comparison;
    if (!diff->read) {
        comparison.result = NodeComparison::Result::CannotBeRead;
        comparison.problem = diff->problem;
        return comparison;
    }
    comparison.result = diff->differences.empty() ? NodeComparison::Result::Matches : NodeComparison::Result::Differs;
    for (const FieldDifference& difference : diff->differences)
        comparison.fields.push_back(
            {FieldName(*difference.setting->item), difference.profileText, difference.nodeText});
    return comparison;
}

void PrintDiff(std::ostream& out, const NodeComparison& comparison, std::size_t columns)
{
    const std::string node = comparison.node.Shown();
    switch (comparison.result) {
    case NodeComparison::Result::NotRead: out << node << ": not read (stopped)\n"; return;
    case NodeComparison::Result::CannotBeRead:
        out << node << ": cannot be read: " << comparison.problem << "\n";
        return;
    case NodeComparison::Result::Matches: out << node << ": matches the profile\n"; return;
    case NodeComparison::Result::Differs: break;
    }
    out << node << ": " << comparison.fields.size()
        << (comparison.fields.size() == 1 ? " field differs" : " fields differ") << "\n";
    out << TableRenderer::Text(comparison.FieldTable(), TextLayout{2, columns});
}

nlohmann::json JsonOfNode(const NodeTarget& target)
{
    nlohmann::json object{{"node", target.Shown()}};
    if (!target.neuronId.empty())
        object["neuron_id"] = target.neuronId;
    return object;
}

// {"node":"room-2","result":"differs","fields":[{"field":…,"profile":"10","node":"20"}]}; results:
// "matches", "differs", "cannot be read" (with "problem"), "not read" (stopped first).
std::string DiffJsonLine(const NodeComparison& comparison)
{
    nlohmann::json object = JsonOfNode(comparison.node);
    object["result"] = NodeComparison::ResultText(comparison.result);
    if (comparison.result == NodeComparison::Result::CannotBeRead)
        object["problem"] = comparison.problem;
    if (comparison.result == NodeComparison::Result::Matches || comparison.result == NodeComparison::Result::Differs) {
        object["fields"] = nlohmann::json::array();
        for (const DifferingField& difference : comparison.fields)
            object["fields"].push_back(
                {{"field", difference.field}, {"profile", difference.profile}, {"node", difference.node}});
    }
    return JsonLine(object);
}

// {"node":"room-2","neuron_id":…,"result":"changed","fields":[…]}, with "problem" when it failed.
std::string ApplyJsonLine(const NodeTarget& target, const NodeOutcome& outcome)
{
    nlohmann::json object = JsonOfNode(target);
    object["result"] = ResultText(outcome.result);
    object["fields"] = outcome.fields;
    if (!outcome.problem.empty())
        object["problem"] = outcome.problem;
    return JsonLine(object);
}

void PrintNotices(std::ostream& err, NodeSource& source)
{
    for (const std::string& notice : source.TakeNotices())
        err << "zr3-host: " << notice << "\n";
}

const std::atomic<bool>& StopFlag(ProfileCommandEnvironment& environment, std::optional<InterruptStop>& interrupt)
{
    if (environment.stop != nullptr)
        return *environment.stop;
    interrupt.emplace();
    return interrupt->Flag();
}

Expected<std::vector<NodeComparison>> Compare(const ProfileOptions& options, ProfileCommandEnvironment& environment);

int DiffProfile(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    const auto comparisons = Compare(options, environment);
    // A diff that read no node compared nothing, whatever stopped it.
    if (!comparisons)
        return Failure(environment.err, Unexpected{comparisons.Error(), ErrorKind::Incomplete});
    const std::size_t columns = environment.columns ? static_cast<std::size_t>(std::max(environment.columns(), 0)) : 0;
    for (const NodeComparison& comparison : *comparisons) {
        if (options.json)
            environment.out << DiffJsonLine(comparison) << "\n";
        else
            PrintDiff(environment.out, comparison, columns);
    }
    return DiffStatusOf(*comparisons);
}

WriteLogEntry ResultEntry(const WriteContext& context, const NodeOutcome& outcome)
{
    WriteLogEntry entry = EntryFor(context, WriteLogEntry::ApplyResultEvent);
    entry.result = ResultText(outcome.result);
    entry.fields = outcome.fields;
    entry.problem = outcome.problem;
    return entry;
}

// loggedDone: the write log shows the node at the profile already (--resume); it is skipped
// when a read confirms it, and else brought to the profile like any other. addressLost is set
// when the host's address was lost on the node: a node that was not written to then is not run
// (and not logged), one that was has failed.
NodeOutcome ApplyToNode(const NodeTarget& target, const ProfileOptions& options, const Preparation& preparation,
                        WriteLog& log, const RetryPolicy& retry, bool loggedDone, std::atomic<bool>& addressLost)
{
    const PluginConfiguration& configuration = *preparation.plugin.configuration;
    if (std::string problem = ProgramProblem(target, configuration); !problem.empty())
        return {NodeResult::Failed, {}, problem};
    const auto node = preparation.source->Open(target);
    if (!node)
        return {NodeResult::Failed, {}, "cannot reach the node: " + node.Error()};
    const WriteContext context{target.name, target.neuronId, "profile apply", options.file, preparation.profile->hash};
    RetryingNode patient(**node, retry);
    LoggingNode logged(patient, log, context);
    NodeOutcome outcome = ApplyProfileToNode(logged, *preparation.profile, configuration, options.dryRun);
    if (patient.AddressLost())
        addressLost = true;
    if (patient.AddressLostBeforeAnyWrite())
        return {NodeResult::NotRun, {}, {}};
    if (loggedDone && outcome.result == NodeResult::Unchanged)
        return {NodeResult::Skipped, {}, {}};
    if (!options.dryRun)
        log.Append(ResultEntry(context, outcome));
    return outcome;
}

// For --resume: which nodes the log shows already brought to this profile.
Expected<std::vector<bool>> NodesTheLogShowsDone(const Preparation& preparation, const WriteLog& log, std::ostream& err)
{
    const WriteLogReading reading = TRY(ReadWriteLog(log.Path()));
    if (const std::string warning = DamageWarning(log.Path(), reading.damagedLines); !warning.empty())
        err << "zr3-host: warning: " << warning << "\n";
    return NodesAtProfile(reading.entries, preparation.profile->hash, preparation.nodes);
}

// The options of this run that another run on some of its nodes needs as well.
std::string CarriedOptions(const ProfileOptions& options)
{
    std::string text;
    const auto add = [&text](const std::string& option, const std::string& value) {
        if (!value.empty())
            text += " " + option + " " + ShellWord(value);
    };
    add("--network", options.network);
    add("--registry", options.registry);
    add("--module", options.module);
    add("--log", options.log);
    add("--jobs", options.jobs > 1 ? std::to_string(options.jobs) : "");
    add("--timeout", options.timeoutMs ? std::to_string(*options.timeoutMs) : "");
    add("--retries", options.retries ? std::to_string(*options.retries) : "");
    if (options.dryRun)
        text += " --dry-run";
    return text;
}

// The failed nodes by name; more than a screenful is the same run again with --resume, which
// passes over every node the write log shows done.
RetryCommand RetryOf(const ProfileOptions& options)
{
    return [&options](const std::vector<std::string>& failed) {
        std::string command = "zr3-host profile apply " + ShellWord(options.file);
        if (options.simulated) {
            command += " --simulated";
        } else if (failed.size() > kNamedFailures && !options.dryRun) {
            command += options.all ? " --all" : "";
            for (const std::string& node : options.nodes)
                command += " --node " + ShellWord(node);
            command += " --resume";
        } else {
            for (const std::string& node : failed)
                command += " --node " + ShellWord(node);
        }
        return command + CarriedOptions(options);
    };
}

// On a terminal the table fits its width; piped, the lines per node were the table already.
void PrintApplyEnd(ProfileCommandEnvironment& environment, const ProfileOptions& options,
                   const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes)
{
    if (options.json) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (outcomes[i].result == NodeResult::NotRun)
                environment.out << ApplyJsonLine(nodes[i], outcomes[i]) << "\n";
        return;
    }
    const int columns = environment.columns ? environment.columns() : 0;
    if (columns > 0 || options.table)
        PrintApplyTable(environment.out, nodes, outcomes, static_cast<std::size_t>(std::max(columns, 0)));
    PrintApplyCounts(environment.out, nodes, outcomes, RetryOf(options));
}

int ApplyProfile(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    Preparation preparation;
    if (const auto prepared = Prepare(options, environment, preparation, "nothing was sent to any node"); !prepared)
        return Failure(environment.err, prepared.Failure());
    WriteLog log(WriteLog::PathFor(options.log));
    if (!options.dryRun)
        if (const auto opened = log.Open(); !opened)
            return Failure(environment.err, opened.Error() + "; nothing was sent to any node");
    std::vector<bool> loggedDone(preparation.nodes.size(), false);
    if (options.resume) {
        auto done = NodesTheLogShowsDone(preparation, log, environment.err);
        if (!done)
            return Failure(environment.err, Unexpected{done.Error() + "; nothing was sent to any node", done.Kind()});
        loggedDone = std::move(*done);
    }
    std::vector<NodeOutcome> outcomes(preparation.nodes.size());

    std::optional<InterruptStop> interrupt;
    const std::atomic<bool>& stop = StopFlag(environment, interrupt);
    ApplyProgress::Settings view;
    view.columns = options.json ? nullptr : environment.columns;
    view.stop = &stop;
    view.lineOf = options.json ? ApplyJsonLine : ApplyProgress::LineFormat();
    view.report = environment.progress;
    ApplyProgress progress(environment.out, outcomes.size(), view);
    std::atomic<bool> addressLost{false};
    RunOnNodes(outcomes.size(), options.jobs, stop, [&](std::size_t i) {
        if (addressLost)
            return;
        outcomes[i] =
            ApplyToNode(preparation.nodes[i], options, preparation, log, environment.retry, loggedDone[i], addressLost);
        if (outcomes[i].result != NodeResult::NotRun)
            progress.NodeDone(preparation.nodes[i], outcomes[i]);
    });
    progress.Finish();
    PrintNotices(environment.err, *preparation.source);
    PrintApplyEnd(environment, options, preparation.nodes, outcomes);
    const auto notRun = std::count_if(outcomes.begin(), outcomes.end(),
                                      [](const NodeOutcome& outcome) { return outcome.result == NodeResult::NotRun; });
    if (addressLost)
        environment.err << "zr3-host: stopped: " << NodeCallResult::AddressLostText() << "; " << notRun
                        << " node(s) were not run, and the same command with --resume goes on with them.\n";
    else if (notRun > 0)
        environment.err << "zr3-host: stopped; " << notRun
                        << " node(s) were not run. The same command with --resume goes on with them.\n";
    if (const std::string problem = log.Problem(); !problem.empty())
        environment.err << "zr3-host: warning: " << problem << "\n";
    const bool allMatch =
        std::all_of(outcomes.begin(), outcomes.end(), [](const NodeOutcome& outcome) { return outcome.Matches(); });
    return allMatch ? 0 : 1;
}

int ListLog(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    const auto filter = LogFilterOf(options.nodes.empty() ? std::string() : options.nodes.front(), options.since,
                                    std::chrono::system_clock::now());
    if (!filter)
        return Failure(environment.err, Unexpected{filter.Error(), ErrorKind::Usage});
    const std::string path = WriteLog::PathFor(options.log);
    if (path.empty())
        return Failure(environment.err, NoWriteLogPlaceText());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        environment.err << "zr3-host: " << NothingLoggedText(path) << "\n";
        return 0;
    }
    if (const auto listed = ListWriteLog(path, *filter, environment.out, environment.err); !listed)
        return Failure(environment.err, listed.Failure());
    return 0;
}
} // namespace

namespace {
Expected<std::vector<NodeComparison>> Compare(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    Preparation preparation;
    TRY(Prepare(options, environment, preparation, "no node was read"));
    // Each job writes only its own nodes' entries, each a whole object of its own (the bits of a
    // vector<bool> share words); empty: the node was not run.
    std::vector<std::optional<NodeDiff>> diffs(preparation.nodes.size());
    std::optional<InterruptStop> interrupt;
    RunOnNodes(preparation.nodes.size(), options.jobs, StopFlag(environment, interrupt), [&](std::size_t i) {
        diffs[i] = DiffNode(*preparation.source, preparation.nodes[i], preparation, environment.retry);
    });
    PrintNotices(environment.err, *preparation.source);
    std::vector<NodeComparison> comparisons;
    for (std::size_t i = 0; i < preparation.nodes.size(); ++i)
        comparisons.push_back(ComparisonOf(preparation.nodes[i], diffs[i]));
    return comparisons;
}
} // namespace

std::optional<std::vector<NodeComparison>> CompareWithProfile(const ProfileOptions& options,
                                                              ProfileCommandEnvironment& environment)
{
    auto comparisons = Compare(options, environment);
    if (!comparisons) {
        Failure(environment.err, comparisons.Failure());
        return std::nullopt;
    }
    return std::move(*comparisons);
}

int DiffStatusOf(const std::vector<NodeComparison>& comparisons)
{
    const auto all = [&comparisons](auto test) { return std::all_of(comparisons.begin(), comparisons.end(), test); };
    const bool allRead = all([](const NodeComparison& comparison) {
        return comparison.result == NodeComparison::Result::Matches ||
            comparison.result == NodeComparison::Result::Differs;
    });
    if (!allRead)
        return kDiffNotCompared;
    return all([](const NodeComparison& comparison) { return comparison.result == NodeComparison::Result::Matches; })
        ? kDiffMatches
        : kDiffDiffers;
}

int RunProfileCommand(const ProfileOptions& options, ProfileCommandEnvironment& environment)
{
    if (options.command == "save")
        return SaveProfile(options, environment);
    if (options.command == "diff")
        return DiffProfile(options, environment);
    if (options.command == "apply")
        return ApplyProfile(options, environment);
    return ListLog(options, environment);
}

int ProfileCommandMain(int argc, char** argv)
{
    const auto options = ParseProfileOptions(argc, argv);
    if (!options) {
        const int status = Failure(options.Failure());
        std::cerr << UsageHint(CommandNamed(argc, argv));
        return status;
    }
    if (options->help)
        return PrintHelp(CommandNamed(argc, argv), std::cout, std::cerr);
    ProfileCommandEnvironment environment{std::cout, std::cerr,
                                          [] { return static_cast<int>(TableRenderer::StandardOutputColumns()); }};
    const int status = RunProfileCommand(*options, environment);
    // A diff whose report is lost compared nothing anyone can see.
    return FinishStandardOutput(status, options->command == "diff" ? kDiffNotCompared : 1);
}
