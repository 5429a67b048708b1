// Runs every benchmark of the binary and prints one table: each figure beside its baseline,
// their ratio and the goal it is held to.
#include "bench/BenchTable.h"
#include "bench/CommandPathBench.h"
#include "bench/LonBench.h"
#include "bench/NetworkCommandBench.h"
#include "bench/PageCaptions.h"
#include "bench/PeakResidentSize.h"
#include "bench/ProfileBench.h"
#include "bench/SimulatorBench.h"
#include "bench/SiteBench.h"
#include "bench/StartupBench.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {
constexpr double TickRatioGoal = 1.5;

std::string CpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown CPU";
}

// A row of a benchmark that timed its figure and the figure's baseline in turns.
BenchTable::Row TimedInTurns(const BenchTable& table, const std::string& figure, const std::string& name,
                             const std::string& note)
{
    const std::string error = table.Error(name);
    BenchTable::Row row{figure,   "ns",         table.Counter(name, "measured_ns"), table.Counter(name, "baseline_ns"),
                        "<= 1.5", std::nullopt, error.empty() ? note : error};
    if (row.measured && row.baseline)
        row.met = *row.measured <= TickRatioGoal * *row.baseline;
    return row;
}

void AddTickRows(BenchTable& table)
{
    for (const char* caption : TimedPageCaptions)
        table.Add(TimedInTurns(table, std::string("Timer tick, ") + caption, std::string("tick/") + caption, ""));
}

void AddTracedTickRow(BenchTable& table)
{
    table.Add(TimedInTurns(table, std::string("Traced timer tick, ") + TracedPageCaption,
                           std::string("traced_tick/") + TracedPageCaption,
                           "baseline: the same reads and JSON lines with snprintf"));
}

void AddHeapRows(BenchTable& table)
{
    for (const char* caption : TimedPageCaptions) {
        const std::string name = std::string("tick/") + caption;
        const auto bytes = table.Counter(name, "heap_bytes");
        BenchTable::Row row{std::string("Heap per unchanged tick, ") + caption,
                            "bytes",
                            bytes,
                            std::nullopt,
                            "0",
                            std::nullopt,
                            table.Error(name)};
        if (bytes)
            row.met = *bytes == 0.0;
        table.Add(row);
    }
}

void AddResidentSizeRow(BenchTable& table)
{
    const std::string script = std::string(ZR3_BENCH_SOURCE_DIR) + "/VisitAllPages.zr3";
    const std::string idle = std::string(ZR3_BENCH_SOURCE_DIR) + "/NeverOpens.zr3";
    const auto visit =
        PeakResidentKib({ZR3_HOST_PATH, "run", script, "--module", ZR3_MODULE_PATH, "--trace", "/dev/null"});
    const auto baseline =
        PeakResidentKib({ZR3_HOST_PATH, "run", idle, "--module", ZR3_MODULE_PATH, "--trace", "/dev/null"});
    auto kib = [](std::optional<long> value) { return value ? std::optional<double>(*value) : std::nullopt; };
    table.Add({"Peak RSS, zr3-host run visiting every page", "KiB", kib(visit), kib(baseline), "", std::nullopt,
               "baseline: a run that never opens the sheet"});
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    BenchTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();

    AddTickRows(table);
    AddTracedTickRow(table);
    table.Add({"Open sheet, show all 7 pages, Exit", "us", table.Time("sheet/open_visit_exit"), std::nullopt, "",
               std::nullopt, table.Error("sheet/open_visit_exit")});
    table.Add({"Load module, DllGetClassObject, create control", "us", table.Time("module/load_create"), std::nullopt,
               "", std::nullopt, table.Error("module/load_create")});
    AddHeapRows(table);
    AddResidentSizeRow(table);
    AddLonRows(table);
    AddCommandPathRows(table);
    AddProfileRows(table);
    AddSimulatorRows(table);
    AddNetworkCommandRows(table);
    AddSiteRows(table);
    AddStartupRows(table);

    std::cout << "Machine: " << std::thread::hardware_concurrency() << " CPUs, " << CpuModel() << "\n\n";
    table.Print(std::cout);
    std::cout << "\nGoals missed: " << table.Missed() << "\n";
    return 0;
}
