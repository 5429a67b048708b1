// What the simulator costs the machine while nobody talks to it: a site of 1,000 simulated
// room controllers, served as ten `zr3-node --count 100` would serve them (ten simulators of
// 100 nodes in this process, at 127.2.K.100 to 127.2.K.199 for K = 0 to 9, which no subnet of
// domain 7F 00 00 derives), and the CPU time the whole process takes in a second of idling.
#include "bench/SimulatorBench.h"
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace lon;

constexpr int kSimulators = 10;
constexpr int kNodesEach = 100;
constexpr double kIdleGoalMsPerSecond = 1.0;
const char* const kIdleName = "simulator/idle_1000_nodes/iterations:2/manual_time";

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

SimulatorOptions IdleSite(int simulator)
{
    SimulatorOptions options;
    options.firstIp = Ipv4{{127, 2, static_cast<std::uint8_t>(simulator), 100}};
    options.count = kNodesEach;
    options.liveRoom = true;
    options.servicePinOnStart = false;
    return options;
}

// Each iteration idles for one second; its time is the CPU time the process took meanwhile.
void IdleThousandNodes(benchmark::State& state)
{
    SteadyClock clock;
    std::vector<std::unique_ptr<NodeSimulator>> site;
    for (int i = 0; i < kSimulators; ++i) {
        site.push_back(std::make_unique<NodeSimulator>(IdleSite(i), clock));
        if (const auto opened = site.back()->Open(); !opened) {
            state.SkipWithError(opened.Error().c_str());
            return;
        }
        site.back()->Start();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let every thread settle
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.SetIterationTime(ProcessCpuSeconds() - before);
    }
}

int RegisterSimulatorBenchmarks()
{
    // A fixed count: an idle second costs almost no CPU time, which would make the library ask
    // for ever more iterations.
    benchmark::RegisterBenchmark("simulator/idle_1000_nodes", IdleThousandNodes)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(2);
    return 0;
}

const int Registered = RegisterSimulatorBenchmarks();

} // namespace

void AddSimulatorRows(BenchTable& table)
{
    const auto idle = table.Time(kIdleName);
    BenchTable::Row row{"Simulator idle CPU, 1,000 nodes, per second",
                        "ms",
                        idle,
                        std::nullopt,
                        "<= 1",
                        std::nullopt,
                        table.Error(kIdleName)};
    if (row.note.empty())
        row.note = "ten simulators of 100 nodes in one process, live rooms";
    if (idle)
        row.met = *idle <= kIdleGoalMsPerSecond;
    table.Add(row);
}
