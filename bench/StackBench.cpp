// The plug-in through the whole stack (window layer, headless window system, the host's
// client site, the static simulated node) against the least the same work could cost.
#include "bench/AllocationCounter.h"
#include "bench/DirectTick.h"
#include "bench/MemorySink.h"
#include "bench/PageCaptions.h"
#include "bench/PlainTraceTick.h"
#include "bench/SheetDriver.h"
#include "bench/TickRecorder.h"
#include "host/PluginModule.h"
#include "host/ScriptSession.h"
#include "host/SimulatedNode.h"
#include "host/TraceSiteObserver.h"
#include "host/TraceWriter.h"
#include "platform/ui/UserInput.h"
#include "res/Identifiers.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {
constexpr std::int64_t TickPeriodMs = 2000;

// Lets one tick pass with the recorder listening at the site and at the window system.
TickRecorder RecordOneTick(SheetDriver& driver)
{
    TickRecorder recorder;
    driver.Site().SetObserver(&recorder);
    driver.System().SetObserver(&recorder);
    driver.System().AdvanceClock(TickPeriodMs);
    driver.Site().SetObserver(nullptr);
    driver.System().SetObserver(nullptr);
    return recorder;
}

void PluginTick(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::size_t reads = 0;
    std::uint64_t bytes = 0;
    std::uint64_t allocations = 0;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectTab(caption),
        [&](HeadlessWindowSystem& system, Window&) {
            reads = RecordOneTick(driver).Reads().size();
            const std::uint64_t bytesBefore = AllocationCounter::Bytes();
            const std::uint64_t allocationsBefore = AllocationCounter::Count();
            for (auto _ : state)
                system.AdvanceClock(TickPeriodMs);
            bytes = AllocationCounter::Bytes() - bytesBefore;
            allocations = AllocationCounter::Count() - allocationsBefore;
        },
        SheetDriver::PressExit(),
    };
    driver.Run(steps);
    if (reads == 0) {
        state.SkipWithError("the page read nothing on a tick");
        return;
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["reads"] = static_cast<double>(reads);
    state.counters["heap_bytes"] = static_cast<double>(bytes) / ticks;
    state.counters["allocations"] = static_cast<double>(allocations) / ticks;
}

// The trace as zr3-host run writes it: the client site's calls, and the texts and checks the
// page sets, each event a JSON line on out.
struct HostTrace {
    HostTrace(std::ostream& out, SimulatedNode& node, SheetDriver& driver)
        : writer(out, [&system = driver.System()] { return system.Now(); }), siteObserver(writer),
          session({}, &node, driver.Site(), driver.System(), writer)
    {
    }

    void Attach(SheetDriver& driver)
    {
        driver.Site().SetObserver(&siteObserver);
        driver.System().SetObserver(&session);
    }

    static void Detach(SheetDriver& driver)
    {
        driver.Site().SetObserver(nullptr);
        driver.System().SetObserver(nullptr);
    }

    TraceWriter writer;
    TraceSiteObserver siteObserver;
    ScriptSession session;
};

// The trace of one tick, as the host writes it.
std::string TraceOneTick(SimulatedNode& node, SheetDriver& driver)
{
    std::ostringstream out;
    HostTrace trace(out, node, driver);
    trace.Attach(driver);
    driver.System().AdvanceClock(TickPeriodMs);
    HostTrace::Detach(driver);
    return out.str();
}

void TracedPluginTick(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::size_t reads = 0;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectTab(caption),
        [&](HeadlessWindowSystem& system, Window&) {
            reads = RecordOneTick(driver).Reads().size();
            MemorySink sink;
            std::ostream out(&sink);
            HostTrace trace(out, node, driver);
            trace.Attach(driver);
            for (auto _ : state)
                system.AdvanceClock(TickPeriodMs);
            HostTrace::Detach(driver);
        },
        SheetDriver::PressExit(),
    };
    driver.Run(steps);
    if (reads == 0)
        state.SkipWithError("the page read nothing on a tick");
}

// The same reads as a traced tick, the same numbers formatted and the same JSON lines written
// with snprintf into one buffer; it checks first that its lines are the trace's.
void PlainTracedTick(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::string error;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectTab(caption),
        [&](HeadlessWindowSystem& system, Window&) {
            PlainTraceTick plain = PlainTraceTick::FromRecording(RecordOneTick(driver).Reads());
            const std::string traced = TraceOneTick(node, driver);
            std::array<char, 16 * 1024> lines{};
            void* read = nullptr;
            if (plain.ReadCount() == 0 || driver.Site().QueryInterface(IID_INodeRead, &read) != S_OK) {
                error = "the page read nothing on a tick";
                return;
            }
            auto* nodeRead = static_cast<INodeRead*>(read);
            std::int64_t now = system.Now();
            if (std::string_view(lines.data(), plain.Run(*nodeRead, now, lines)) != traced) {
                error = "the plain lines differ from the trace of a tick";
            } else {
                for (auto _ : state) {
                    now += TickPeriodMs;
                    plain.Run(*nodeRead, now, lines);
                    benchmark::ClobberMemory();
                }
            }
            nodeRead->Release();
        },
        SheetDriver::PressExit(),
    };
    driver.Run(steps);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

void DirectTickBench(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::size_t reads = 0;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectTab(caption),
        [&](HeadlessWindowSystem&, Window&) {
            const TickRecorder recorder = RecordOneTick(driver);
            DirectTick direct = DirectTick::FromRecording(recorder.Reads());
            reads = direct.ReadCount();
            void* read = nullptr;
            if (driver.Site().QueryInterface(IID_INodeRead, &read) != S_OK)
                return;
            auto* node = static_cast<INodeRead*>(read);
            for (auto _ : state) {
                direct.Run(*node);
                benchmark::ClobberMemory();
            }
            node->Release();
        },
        SheetDriver::PressExit(),
    };
    driver.Run(steps);
    if (reads == 0)
        state.SkipWithError("the page read nothing on a tick");
}

void OpenVisitAllExit(benchmark::State& state)
{
    SimulatedNode node;
    SheetDriver driver(node);
    const std::vector<SheetDriver::Step> steps{
        [](HeadlessWindowSystem&, Window& sheet) {
            for (int tab = 1; tab < static_cast<int>(sheet.tabCaptions.size()); ++tab)
                UserSelectsTab(sheet, tab);
        },
        SheetDriver::PressExit(),
    };
    for (auto _ : state)
        driver.Run(steps);
}

void LoadModuleCreateControl(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        auto module = PluginModule::Load(ZR3_MODULE_PATH, error);
        if (!module) {
            state.SkipWithError(error.c_str());
            return;
        }
        void* object = nullptr;
        if (module->CreateObject(CLSID_ZR3_6a, IID_IOleObject, &object) != S_OK) {
            state.SkipWithError("the module made no control");
            return;
        }
        static_cast<IOleObject*>(object)->Release();
    }
}

int RegisterStackBenchmarks()
{
    for (const char* caption : TimedPageCaptions) {
        benchmark::RegisterBenchmark((std::string("tick/plugin/") + caption).c_str(), PluginTick, caption);
        benchmark::RegisterBenchmark((std::string("tick/direct/") + caption).c_str(), DirectTickBench, caption);
    }
    benchmark::RegisterBenchmark((std::string("tick/traced/") + TracedPageCaption).c_str(), TracedPluginTick,
                                 TracedPageCaption);
    benchmark::RegisterBenchmark((std::string("tick/plain_trace/") + TracedPageCaption).c_str(), PlainTracedTick,
                                 TracedPageCaption);
    benchmark::RegisterBenchmark("sheet/open_visit_exit", OpenVisitAllExit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("module/load_create", LoadModuleCreateControl)->Unit(benchmark::kMicrosecond);
    return 0;
}

const int Registered = RegisterStackBenchmarks();
} // namespace
