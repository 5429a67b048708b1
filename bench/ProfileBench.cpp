// zr3-host profile apply over LON/IP: a profile that changes 10 NVs applied to 100 simulated
// nodes whose answers each take 5 ms, with 8 jobs, against the least time that traffic needs:
// the transactions the run made, times the latency, divided by the jobs. Once on a clean
// network, on subnet 251 of domain 7F 00 00 (the extra jobs send from 127.J.251.1), in this
// process; and once where 30 % of the datagrams each way are lost, on subnet 252, each apply a
// zr3-host process of its own as a user runs it (so that each learns the nodes' timers afresh):
// its least time is that of the same transactions without loss, and every apply must still
// bring every node to the profile.
#include "bench/ProfileBench.h"
#include "bench/ChildProcess.h"
#include "bench/TenFieldProfile.h"
#include "host/lon/LonObserver.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/SteadyClock.h"
#include "host/profile/NetworkNodeSource.h"
#include "host/profile/ProfileCommands.h"
#include "host/simulator/NodeSimulator.h"
#include "host/simulator/SimulatorState.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr std::uint8_t kCleanSubnet = 251;
constexpr std::uint8_t kLossySubnet = 252;
constexpr int kNodes = 100;
constexpr int kJobs = 8;
constexpr int kLatencyMs = 5;
constexpr int kLossPercent = 30;
constexpr double kApplyRatioGoal = 1.3;
constexpr double kLossyApplyRatioGoal = 5;
const char* const kCleanName = "profile/apply_100_nodes/real_time";
const char* const kLossyName = "profile/apply_100_nodes_30pct_loss/real_time";

class TransactionCounter final : public lon::LonObserver {
public:
    void OnLonEvent(const lon::LonEvent& event) override
    {
        if (event.kind == lon::LonEvent::Kind::Transaction)
            ++count;
    }
    std::atomic<long> count{0};
};

// A fleet commissioned through the simulator's state file and recorded in a network store of
// its own, in a temporary folder.
class ProfileBenchFleet {
public:
    ProfileBenchFleet(std::uint8_t subnet, int lossPercent)
        : m_subnet(subnet), m_folder(MakeFolder()), m_simulator(Options(m_folder, subnet, lossPercent), m_clock)
    {
    }
    ~ProfileBenchFleet()
    {
        m_simulator.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The fleet served and recorded, and the two profiles written.
    bool Serving(std::string& error)
    {
        if (!Record(error))
            return false;
        if (const auto opened = m_simulator.Open(); !opened) {
            error = opened.Error();
            return false;
        }
        m_simulator.Start();
        for (int i = 0; i < 2; ++i)
            std::ofstream(ProfilePath(i == 1)) << TenFieldProfile(i == 1);
        return true;
    }

    // Serving, and the store opened for applies in this process.
    bool Ready(std::string& error)
    {
        if (!Serving(error))
            return false;
        auto source = NetworkNodeSource::Open(File("network.db"));
        if (!source) {
            error = source.Error();
            return false;
        }
        m_source = std::move(*source);
        m_source->SetObserver(&m_counter);
        return true;
    }

    // One apply of the first or the second profile to every node; false when a node failed.
    bool Apply(bool second)
    {
        std::vector<std::string> words{"zr3-host",
                                       "profile",
                                       "apply",
                                       ProfilePath(second),
                                       "--all",
                                       "--jobs",
                                       std::to_string(kJobs),
                                       "--log",
                                       File("writes.jsonl"),
                                       "--module",
                                       ZR3_MODULE_PATH};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        const auto options = ParseProfileOptions(static_cast<int>(argv.size()), argv.data());
        std::ostringstream out, err;
        std::atomic<bool> stop{false};
        ProfileCommandEnvironment environment{out, err, nullptr, m_source.get(), DefaultRetryPolicy(), &stop};
        return options && RunProfileCommand(*options, environment) == 0;
    }

    // The same apply run as zr3-host profile apply; false when it failed.
    bool ApplyByCommand(bool second)
    {
        const auto ended = ChildProcess::Run({ZR3_HOST_PATH, "profile", "apply", ProfilePath(second), "--all", "--jobs",
                                              std::to_string(kJobs), "--log", File("writes.jsonl"), "--module",
                                              ZR3_MODULE_PATH, "--network", File("network.db")},
                                             File("apply.out"), File("apply.err"), ChildProcess::Peak::NotMeasured);
        return ended && ended->exitStatus == 0;
    }

    long Transactions() const { return m_counter.count.load(); }

private:
    static std::string MakeFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zr3-profile-bench-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }

    static lon::SimulatorOptions Options(const std::string& folder, std::uint8_t subnet, int lossPercent)
    {
        lon::SimulatorOptions options;
        options.firstIp = lon::Ipv4{{127, 0, subnet, 100}};
        options.count = kNodes;
        options.stateFile = folder + "/state";
        options.latency = lon::Milliseconds(kLatencyMs);
        options.lossPercent = lossPercent;
        options.liveRoom = false;
        options.servicePinOnStart = false;
        return options;
    }

    bool Record(std::string& error)
    {
        auto opened = NetworkStore::Open(File("network.db"));
        if (!opened) {
            error = opened.Error();
            return false;
        }
        NetworkStore& store = **opened;
        HostLonAddress host;
        host.subnet = m_subnet;
        if (const auto changed = store.SetHostAddress(host); !changed) {
            error = changed.Error();
            return false;
        }
        lon::SimulatorState::Nodes commissioned;
        for (int i = 0; i < kNodes; ++i) {
            const lon::NeuronId id = lon::SimulatedLonNode::NeuronIdFor(lon::Ipv4{{127, 0, m_subnet, 100}}, i);
            const auto node = static_cast<std::uint8_t>(2 + i);
            commissioned[id] = {lon::LonAddress{lon::Domain::Loopback(), m_subnet, node}, true, std::nullopt};
            char name[16];
            std::snprintf(name, sizeof name, "room-%03d", i);
            const CommissionedNode record{name, id, *lon::ProgramId::Parse("945A52335F36622E"), m_subnet, node};
            if (const auto added = store.AddNode(record); !added) {
                error = added.Error();
                return false;
            }
        }
        const auto saved = lon::SimulatorState::Save(File("state"), commissioned);
        if (!saved)
            error = saved.Error();
        return saved.HasValue();
    }

    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    std::string ProfilePath(bool second) const { return File(second ? "b.json" : "a.json"); }

    std::uint8_t m_subnet;
    std::string m_folder;
    lon::SteadyClock m_clock;
    lon::NodeSimulator m_simulator;
    std::unique_ptr<NetworkNodeSource> m_source;
    TransactionCounter m_counter;
};

void ApplyToFleet(benchmark::State& state, std::uint8_t subnet, int lossPercent)
{
    ProfileBenchFleet fleet(subnet, lossPercent);
    std::string error;
    if (!fleet.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool second = false;
    if (!fleet.Apply(second)) { // from the nodes' own values to the first profile
        state.SkipWithError("the first apply failed");
        return;
    }
    const long before = fleet.Transactions();
    long runs = 0;
    for (auto _ : state) {
        second = !second;
        if (!fleet.Apply(second)) {
            state.SkipWithError("a node did not end matching the profile");
            return;
        }
        ++runs;
    }
    if (runs > 0)
        state.counters["transactions"] = static_cast<double>(fleet.Transactions() - before) / static_cast<double>(runs);
}

void ApplyByCommandToLossyFleet(benchmark::State& state)
{
    ProfileBenchFleet fleet(kLossySubnet, kLossPercent);
    std::string error;
    if (!fleet.Serving(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool second = false;
    if (!fleet.ApplyByCommand(second)) {
        state.SkipWithError("the first zr3-host profile apply failed");
        return;
    }
    for (auto _ : state) {
        second = !second;
        if (!fleet.ApplyByCommand(second)) {
            state.SkipWithError("zr3-host profile apply failed: a node did not end matching the profile");
            return;
        }
    }
}

int RegisterProfileBenchmarks()
{
    benchmark::RegisterBenchmark("profile/apply_100_nodes", ApplyToFleet, kCleanSubnet, 0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("profile/apply_100_nodes_30pct_loss", ApplyByCommandToLossyFleet)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}

const int Registered = RegisterProfileBenchmarks();

} // namespace

namespace {
// transactions x 5 ms / 8 jobs
std::optional<double> LeastTime(std::optional<double> transactions)
{
    if (!transactions)
        return std::nullopt;
    return *transactions * kLatencyMs / kJobs;
}

std::string LeastTimeNote(double transactions, const char* what)
{
    return "baseline: " + std::to_string(static_cast<long>(transactions)) + " transactions" + what + " x 5 ms / 8 jobs";
}
} // namespace

void AddProfileRows(BenchTable& table)
{
    // Timed on the wall clock: the jobs' threads wait on the network.
    const auto time = table.Time(kCleanName);
    const auto transactions = table.Counter(kCleanName, "transactions");
    const auto least = LeastTime(transactions);
    BenchTable::Row row{"Profile apply: 10 NVs, 100 nodes, 5 ms, 8 jobs",
                        "ms",
                        time,
                        least,
                        "<= 1.3",
                        std::nullopt,
                        table.Error(kCleanName)};
    if (row.note.empty() && transactions)
        row.note = LeastTimeNote(*transactions, "");
    if (time && least)
        row.met = *time <= kApplyRatioGoal * *least;
    table.Add(row);

    // The same apply's least time, from the transactions it makes without loss.
    const auto lossyTime = table.Time(kLossyName);
    const auto lossyLeast = LeastTime(transactions);
    BenchTable::Row lossy{"Profile apply at 30 % loss: 10 NVs, 100 nodes",
                          "ms",
                          lossyTime,
                          lossyLeast,
                          "<= 5",
                          std::nullopt,
                          table.Error(kLossyName)};
    if (lossy.note.empty() && transactions)
        lossy.note = LeastTimeNote(*transactions, " (as without loss)") +
            "; each apply a zr3-host process; every node matches after each";
    if (lossyTime && lossyLeast)
        lossy.met = *lossyTime <= kLossyApplyRatioGoal * *lossyLeast;
    table.Add(lossy);
}
