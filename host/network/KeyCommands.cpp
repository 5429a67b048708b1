#include "host/network/KeyCommands.h"

#include "host/base/UserText.h"
#include "host/listing/TableRenderer.h"
#include "host/network/NetworkCommands.h"
#include "host/profile/ApplyProgress.h"
#include "host/profile/ApplySummary.h"
#include "host/profile/FleetRunner.h"
#include "host/profile/InterruptStop.h"
#include "host/profile/NetworkNodeSource.h"

#include <fstream>
#include <iostream>

namespace {

int Usage(const std::string& message)
{
    const int status = Failure(Unexpected{message, ErrorKind::Usage});
    std::cerr << "Try 'zr3-host help lon key'.\n";
    return status;
}

// Far more than a key in any of its forms; a longer input is not a key file.
constexpr std::streamsize kMostKeyFileBytes = 256;

// The key in FILE, or on standard input for "-": 12 hex digits, plain or in pairs, with blanks
// and line ends around them.
Expected<lon::AuthKey> ReadKey(const std::string& path)
{
    const bool standardInput = path == "-";
    std::ifstream file;
    if (!standardInput)
        file.open(path, std::ios::binary);
    std::istream& input = standardInput ? std::cin : file;
    const std::string from = standardInput ? "standard input" : "the key file " + path;
    if (!input)
        return Unexpected{"cannot read " + from + "; no key was stored."};
    std::string text(static_cast<std::size_t>(kMostKeyFileBytes) + 1, '\0');
    input.read(text.data(), kMostKeyFileBytes + 1);
    text.resize(static_cast<std::size_t>(input.gcount()));
    if (input.bad())
        return Unexpected{"cannot read " + from + "; no key was stored."};
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::string key =
        first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    const auto parsed =
        text.size() > static_cast<std::size_t>(kMostKeyFileBytes) ? std::nullopt : lon::AuthKey::Parse(key);
    if (!parsed)
        return Unexpected{from +
                          " does not hold a key: give 12 hex digits, plain or in pairs (01 02 03 04 05 A6). "
                          "No key was stored."};
    return *parsed;
}

int StoreKey(const HostOptions& options, const lon::AuthKey& key, const char* done)
{
    auto opened = OpenNetworkStoreToChange(options);
    if (!opened)
        return Failure(opened.Failure());
    const auto store = std::move(*opened);
    const auto nodes = store->Nodes();
    if (!nodes)
        return Failure(nodes.Error());
    if (const auto stored = store->SetDomainKey(key); !stored)
        return Failure("the key was not stored: " + stored.Error());
    std::cout << done << " the domain's key (fingerprint " << key.Fingerprint() << ") in " << store->Path() << ".\n";
    if (!nodes->empty())
        std::cout << "Nodes commissioned before still hold their old key: give them this one with "
                     "'zr3-host lon key push --all'.\n";
    return 0;
}

int ShowKey(const HostOptions& options)
{
    auto opened = OpenNetworkStore(options);
    if (!opened)
        return Failure(opened.Failure());
    const auto store = std::move(*opened);
    const auto host = store->HostAddress();
    if (!host)
        return Failure(host.Error());
    if (!host->key)
        std::cout << "no domain key is set: updates of NVs that need authentication are refused. Set one with "
                     "'zr3-host lon key set --key-file FILE' or 'zr3-host lon key generate'.\n";
    else
        std::cout << "a domain key is set (fingerprint " << host->key->Fingerprint() << ").\n";
    return 0;
}

// Update domain by Neuron ID with the node's own address and the host's key, then the node
// must still answer at that address, configured.
NodeOutcome PushTo(lon::LonClient& client, const CommissionedNode& node, const lon::NodeAddress& address)
{
    NodeOutcome outcome;
    outcome.result = NodeResult::Failed;
    const lon::LonAddress same{client.Self().domain, static_cast<std::uint8_t>(node.subnet),
                               static_cast<std::uint8_t>(node.node)};
    const lon::LonResult update = client.UpdateDomain(node.neuronId, same, address.ip);
    lon::NodeStatus status;
    const lon::LonResult check = client.QueryStatus(address, status);
    if (check != lon::LonResult::Ok) {
        outcome.problem = std::string("it does not answer after update domain (") + lon::ResultText(update) +
            "): " + lon::ResultText(check) + "; check it and push again";
        return outcome;
    }
    if (status.state != lon::kStateConfigured) {
        outcome.problem = "it is no longer configured after update domain; commission it again";
        return outcome;
    }
    if (update != lon::LonResult::Ok) {
        outcome.problem = std::string("it answered update domain with '") + lon::ResultText(update) +
            "'; read an authenticated NV back to tell whether it took the key";
        return outcome;
    }
    outcome.result = NodeResult::Changed;
    outcome.fields = {"key"};
    return outcome;
}

int PushKey(const HostOptions& options)
{
    if (options.words.empty() && !options.all)
        return Usage("'lon key push' needs the nodes to push to: their names, or --all");
    auto opened = NetworkNodeSource::Open(options.network);
    if (!opened)
        return Failure(opened.Failure());
    const auto source = std::move(*opened);
    source->OverrideTransactions(options.timeoutMs, options.retries);
    if (!source->Host().key)
        return Failure(
            "no domain key is set, so there is none to push. Set one with 'zr3-host lon key set --key-file FILE' "
            "or 'zr3-host lon key generate' first.");
    const auto selected = source->Select(options.words, options.all);
    if (!selected)
        return Failure(selected.Failure());
    const std::vector<NodeTarget>& nodes = *selected;
    std::vector<NodeOutcome> outcomes(nodes.size());
    InterruptStop interrupt;
    ApplyProgress::Settings view;
    view.columns = [] { return static_cast<int>(TableRenderer::StandardOutputColumns()); };
    view.stop = &interrupt.Flag();
    ApplyProgress progress(std::cout, nodes.size(), view);
    RunOnNodes(nodes.size(), options.jobs, interrupt.Flag(), [&](std::size_t i) {
        const auto reached = source->WithClient(
            nodes[i], [&](lon::LonClient& client, const CommissionedNode& node, const lon::NodeAddress& address) {
                outcomes[i] = PushTo(client, node, address);
            });
        if (!reached)
            outcomes[i] = NodeOutcome{NodeResult::Failed, {}, reached.Error()};
        progress.NodeDone(nodes[i], outcomes[i]);
    });
    progress.Finish();
    if (const std::size_t columns = TableRenderer::StandardOutputColumns(); columns > 0)
        PrintApplyTable(std::cout, nodes, outcomes, columns);
    PrintApplyCounts(std::cout, nodes, outcomes, [&options](const std::vector<std::string>& failed) {
        // Appended piece by piece: GCC 12 warns of a false overlap (-Wrestrict) in " " + word.
        std::string command = "zr3-host lon key push";
        for (const std::string& node : failed)
            command.append(" ").append(ShellWord(node));
        if (!options.network.empty())
            command.append(" --network ").append(ShellWord(options.network));
        if (options.jobs > 1)
            command.append(" --jobs ").append(std::to_string(options.jobs));
        return command;
    });
    std::cout.flush();
    if (!std::cout)
        return Failure("the output could not be written");
    const bool allPushed = std::all_of(outcomes.begin(), outcomes.end(), [](const NodeOutcome& outcome) {
        return outcome.result == NodeResult::Changed;
    });
    return allPushed ? 0 : 1;
}

} // namespace

int DomainKeyCommand(const HostOptions& options)
{
    const std::string& action = options.argument;
    if (!options.keyFile.empty() && action != "set")
        return Usage("'--key-file' goes with 'lon key set'");
    if (action == "set") {
        if (!options.words.empty())
            return Usage("'lon key set' takes the key from a file or standard input, never from the command line, "
                         "where other users see it (ps): zr3-host lon key set --key-file FILE (- reads standard "
                         "input). Nothing was stored");
        if (options.keyFile.empty())
            return Usage("'lon key set' needs --key-file FILE, the file that holds the key (- reads standard input)");
        const auto key = ReadKey(options.keyFile);
        if (!key)
            return Failure(key.Failure());
        return StoreKey(options, *key, "stored");
    }
    if (!options.words.empty() && action != "push")
        return Usage("'lon key " + action + "' takes no further words");
    if (action == "generate") {
        const auto key = lon::AuthKey::Generate();
        if (!key)
            return Failure("the system's random source could not be read; no key was made.");
        return StoreKey(options, *key, "generated and stored");
    }
    if (action == "show")
        return ShowKey(options);
    if (action == "push")
        return PushKey(options);
    return Usage("'lon key' needs one of: set, generate, show, push; not '" + action + "'");
}
