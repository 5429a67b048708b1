// zr3-host's network commands run in this process on loopback, as a user runs them:
//
// - lon discover on a site of 1,000 unconfigured room controllers (ten simulators of 100 in
//   this process, at 127.3.K.100 to 127.3.K.199 for K = 0 to 9, which no subnet of domain
//   7F 00 00 derives), the host at 127.0.254.1 with the plug-in registered: how many of the
//   1,000 one call lists, and how long the call takes with --seconds 1.
// - lon commission --to of one unconfigured node after another (20 simulated nodes at
//   127.0.253.100 to .119, the host at 127.0.253.1): the time per node.
//
// Broadcasts reach every process on the machine, so the discovery counts only its own nodes.
#include "bench/NetworkCommandBench.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/SteadyClock.h"
#include "host/network/NetworkCommands.h"
#include "host/options/HostOptions.h"
#include "host/simulator/NodeSimulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace lon;

constexpr std::uint8_t kCommissionSubnet = 253;
constexpr std::uint8_t kDiscoverSubnet = 254;
constexpr int kSimulators = 10;
constexpr int kNodesEach = 100;
constexpr int kSite = kSimulators * kNodesEach;
constexpr int kCommissionsPerRun = 20;
const char* const kDiscoverName = "commands/discover_1000_nodes/real_time";
const char* const kCommissionName = "commands/commission_to/iterations:20/real_time";

// A temporary folder with a network store whose host is node 1 of subnet, and a registry.
class HostFolder {
public:
    explicit HostFolder(std::uint8_t subnet)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zr3-command-bench-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        auto store = NetworkStore::Open(File("network.db"));
        HostLonAddress host;
        host.subnet = subnet;
        if (!store)
            m_error = store.Error();
        else if (const auto changed = (*store)->SetHostAddress(host); !changed)
            m_error = changed.Error();
    }
    ~HostFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& Error() const { return m_error; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    bool RegisterPlugin()
    {
        const std::string command = std::string(ZR3_HOST_PATH) + " register " + ZR3_MODULE_PATH + " --registry " +
            File("registry.db") + " >/dev/null";
        return std::system(command.c_str()) == 0;
    }

    HostOptions Options(const std::string& command) const
    {
        HostOptions options;
        options.command = command;
        options.network = File("network.db");
        options.registry = File("registry.db");
        return options;
    }

private:
    std::string m_folder;
    std::string m_error;
};

// Runs a command with its standard output kept; the exit status.
int Quietly(int (*command)(const HostOptions&), const HostOptions& options, std::string& out)
{
    std::ostringstream kept;
    std::streambuf* const previous = std::cout.rdbuf(kept.rdbuf());
    const int status = command(options);
    std::cout.rdbuf(previous);
    out = kept.str();
    return status;
}

SimulatorOptions Unconfigured(Ipv4 firstIp, int count)
{
    SimulatorOptions options;
    options.firstIp = firstIp;
    options.count = count;
    options.liveRoom = false;
    options.servicePinOnStart = false;
    return options;
}

Ipv4 SiteIp(int simulator) { return Ipv4{{127, 3, static_cast<std::uint8_t>(simulator), 100}}; }

void DiscoverThousandNodes(benchmark::State& state)
{
    HostFolder folder(kDiscoverSubnet);
    if (!folder.Error().empty() || !folder.RegisterPlugin()) {
        state.SkipWithError(("cannot prepare the host: " + folder.Error()).c_str());
        return;
    }
    SteadyClock clock;
    std::vector<std::unique_ptr<NodeSimulator>> site;
    for (int i = 0; i < kSimulators; ++i) {
        site.push_back(std::make_unique<NodeSimulator>(Unconfigured(SiteIp(i), kNodesEach), clock));
        if (const auto opened = site.back()->Open(); !opened) {
            state.SkipWithError(opened.Error().c_str());
            return;
        }
        site.back()->Start();
    }
    HostOptions options = folder.Options("lon discover");
    options.listenMs = 1000;
    double found = 0;
    for (auto _ : state) {
        std::string out;
        if (Quietly(DiscoverNodes, options, out) != 0) {
            state.SkipWithError("lon discover failed");
            return;
        }
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("053303", 0) == 0 && line.find("ZR3_6a.so") != std::string::npos)
                ++found;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void CommissionOneAfterAnother(benchmark::State& state)
{
    HostFolder folder(kCommissionSubnet);
    if (!folder.Error().empty()) {
        state.SkipWithError(folder.Error().c_str());
        return;
    }
    const Ipv4 first{{127, 0, kCommissionSubnet, 100}};
    SteadyClock clock;
    NodeSimulator simulator(Unconfigured(first, kCommissionsPerRun), clock);
    if (const auto opened = simulator.Open(); !opened) {
        state.SkipWithError(opened.Error().c_str());
        return;
    }
    simulator.Start();
    int index = 0;
    for (auto _ : state) {
        HostOptions options = folder.Options("lon commission");
        options.neuronId = SimulatedLonNode::NeuronIdFor(first, index);
        options.name = "room-" + std::to_string(index);
        options.to = Ipv4::FromHostOrder(first.HostOrder() + static_cast<std::uint32_t>(index)).Text();
        ++index;
        std::string out;
        if (Quietly(CommissionNode, options, out) != 0) {
            state.SkipWithError("lon commission failed");
            return;
        }
    }
}

int RegisterNetworkCommandBenchmarks()
{
    benchmark::RegisterBenchmark("commands/discover_1000_nodes", DiscoverThousandNodes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // A fixed count: each iteration uses up one unconfigured node.
    benchmark::RegisterBenchmark("commands/commission_to", CommissionOneAfterAnother)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(kCommissionsPerRun);
    return 0;
}

const int Registered = RegisterNetworkCommandBenchmarks();

} // namespace

void AddNetworkCommandRows(BenchTable& table)
{
    const auto found = table.Counter(kDiscoverName, "found");
    BenchTable::Row foundRow{"Discover 1,000 nodes: found per call",
                             "nodes",
                             found,
                             kSite,
                             ">= 1000",
                             std::nullopt,
                             table.Error(kDiscoverName)};
    if (foundRow.note.empty())
        foundRow.note = "ten simulators of 100 nodes in one process; baseline: the nodes there";
    if (found)
        foundRow.met = *found >= kSite;
    table.Add(foundRow);
    table.Add({"Discover 1,000 nodes: time per call, --seconds 1", "ms", table.Time(kDiscoverName), std::nullopt, "",
               std::nullopt, table.Error(kDiscoverName)});
    table.Add({"Commission one node with --to", "ms", table.Time(kCommissionName), std::nullopt, "", std::nullopt,
               table.Error(kCommissionName)});
}
