// How long zr3-host takes to start and end, as a process a user or a script runs: --version
// (which loads the plug-in module to name its version), nv of one NV of a node on loopback
// (a zr3-node process, node 10 of subnet 249, the host node 1) and nodes, the listing of a
// store of 1,000 nodes (room-1 to room-1000, which its natural order sorts), each against the
// start of /bin/true. Most of a short command's time is the dynamic loader's; zr3-host links
// no window system for them (open starts zr3-host-window).
#include "bench/StartupBench.h"
#include "bench/ChildProcess.h"
#include "host/lon/NetworkStore.h"
#include "host/simulator/SimulatedLonNode.h"
#include "host/simulator/SimulatorState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr std::uint8_t kSubnet = 249;
constexpr double kStartRatioGoal = 3;
const char* const kTrueName = "start/true/real_time";
const char* const kVersionName = "start/zr3_host_version/real_time";
const char* const kNvName = "start/zr3_host_nv/real_time";
const char* const kNodesName = "start/zr3_host_nodes_1000/real_time";
constexpr int kListedNodes = 1000;
constexpr double kListingRatioGoal = 4;

void TimeStarts(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        const auto ended = ChildProcess::Run(argv, "/dev/null", "/dev/null", ChildProcess::Peak::NotMeasured);
        if (!ended || ended->exitStatus != 0) {
            state.SkipWithError((argv.front() + " did not run or failed").c_str());
            return;
        }
    }
}

// A new temporary folder; empty when none could be made.
std::string MakeFolder()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/zr3-start-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A folder with a network store that records the node as "room", the node's state file, and
// the node served by a zr3-node process.
class NodeOnLoopback {
public:
    NodeOnLoopback() : m_folder(MakeFolder()) {}
    ~NodeOnLoopback()
    {
        if (m_node)
            ChildProcess::Stop(*m_node);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready(std::string& error)
    {
        auto store = NetworkStore::Open(Store());
        if (!store) {
            error = store.Error();
            return false;
        }
        HostLonAddress host;
        host.subnet = kSubnet;
        const lon::NeuronId id = lon::SimulatedLonNode::NeuronIdFor(FirstIp(), 0);
        const CommissionedNode room{"room", id, *lon::ProgramId::Parse("945A52335F36622E"), kSubnet, 10};
        auto changed = (*store)->SetHostAddress(host);
        if (changed)
            changed = (*store)->AddNode(room);
        if (!changed) {
            error = changed.Error();
            return false;
        }
        const lon::SimulatorState::Nodes commissioned{
            {id, {lon::LonAddress{lon::Domain::Loopback(), kSubnet, 10}, true, std::nullopt}}};
        if (const auto saved = lon::SimulatorState::Save(m_folder + "/state", commissioned); !saved) {
            error = saved.Error();
            return false;
        }
        m_node = ChildProcess::Start({ZR3_NODE_PATH, "--ip", FirstIp().Text(), "--state", m_folder + "/state"},
                                     m_folder + "/node.out", m_folder + "/node.err");
        if (!m_node || !Started()) {
            error = "zr3-node did not start; see " + m_folder + "/node.err";
            return false;
        }
        return true;
    }

    std::string Store() const { return m_folder + "/network.db"; }

private:
    static lon::Ipv4 FirstIp() { return lon::Ipv4{{127, 0, kSubnet, 100}}; }

    // zr3-node says a line a node once it serves them.
    bool Started() const
    {
        for (int i = 0; i < 100; ++i) {
            std::ifstream out(m_folder + "/node.out");
            if (std::string line; std::getline(out, line))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string m_folder;
    std::optional<int> m_node;
};

void StartNv(benchmark::State& state)
{
    NodeOnLoopback node;
    std::string error;
    if (!node.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeStarts(state, {ZR3_HOST_PATH, "nv", "room", "1", "--network", node.Store()});
}

// A folder with a network store of kListedNodes nodes, recorded in an order of their own.
class StoreOfManyNodes {
public:
    StoreOfManyNodes() : m_folder(MakeFolder()) {}
    ~StoreOfManyNodes()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready(std::string& error)
    {
        if (m_folder.empty()) {
            error = "cannot make a temporary folder";
            return false;
        }
        auto store = NetworkStore::Open(Store());
        if (!store) {
            error = store.Error();
            return false;
        }
        for (int i = 0; i < kListedNodes; ++i) {
            const int number = (i * 7919) % kListedNodes + 1; // every number once, out of order
            lon::NeuronId id{
                {0x05, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)}};
            const CommissionedNode node{"room-" + std::to_string(number), id,
                                        *lon::ProgramId::Parse("945A52335F36622E"), 1 + number / 120, 2 + number % 120};
            if (const auto added = (*store)->AddNode(node); !added) {
                error = added.Error();
                return false;
            }
        }
        return true;
    }

    std::string Store() const { return m_folder + "/network.db"; }

private:
    std::string m_folder;
};

void StartNodes(benchmark::State& state)
{
    StoreOfManyNodes store;
    std::string error;
    if (!store.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeStarts(state, {ZR3_HOST_PATH, "nodes", "--network", store.Store()});
}

int RegisterStartupBenchmarks()
{
    benchmark::RegisterBenchmark("start/true", TimeStarts, std::vector<std::string>{"/bin/true"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("start/zr3_host_version", TimeStarts,
                                 std::vector<std::string>{ZR3_HOST_PATH, "--version", "--module", ZR3_MODULE_PATH})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("start/zr3_host_nv", StartNv)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("start/zr3_host_nodes_1000", StartNodes)->Unit(benchmark::kMillisecond)->UseRealTime();
    return 0;
}

const int Registered = RegisterStartupBenchmarks();

BenchTable::Row StartRow(const BenchTable& table, const std::string& figure, const char* name,
                         double goal = kStartRatioGoal)
{
    const std::string error = table.Error(name);
    BenchTable::Row row{figure,
                        "ms",
                        table.Time(name),
                        table.Time(kTrueName),
                        "<= " + std::to_string(static_cast<int>(goal)),
                        std::nullopt,
                        error.empty() ? "baseline: /bin/true, started the same way" : error};
    if (row.measured && row.baseline)
        row.met = *row.measured <= goal * *row.baseline;
    return row;
}

} // namespace

void AddStartupRows(BenchTable& table)
{
    table.Add(StartRow(table, "Start and end: zr3-host --version", kVersionName));
    table.Add(StartRow(table, "Start and end: zr3-host nv NODE 1, node on loopback", kNvName));
    table.Add(StartRow(table, "Start and end: zr3-host nodes, 1,000 in the store", kNodesName, kListingRatioGoal));
}
