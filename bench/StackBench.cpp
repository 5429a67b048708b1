// The plug-in through the whole stack (window layer, headless window system, the host's
// client site, the static simulated node) against the least the same work could cost, the two
// timed in turns.
#include "bench/AlternatingTimer.h"
#include "bench/DirectTick.h"
#include "bench/MemorySink.h"
#include "bench/PageCaptions.h"
#include "bench/PlainTraceTick.h"
#include "bench/TickRecorder.h"
#include "host/hosting/PluginModule.h"
#include "host/script/ScriptSession.h"
#include "host/script/TraceSiteObserver.h"
#include "host/script/TraceWriter.h"
#include "host/simulator/SimulatedNode.h"
#include "platform/ui/UserInput.h"
#include "res/Identifiers.h"
#include "tests/support/SheetDriver.h"

#include <benchmark/benchmark.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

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

// The site's read interface, on which a baseline makes the reads the page made; null when the
// site gives none.
INodeRead* SiteRead(SheetDriver& driver)
{
    void* read = nullptr;
    return driver.Site().QueryInterface(IID_INodeRead, &read) == S_OK ? static_cast<INodeRead*>(read) : nullptr;
}

// A timer tick of the page through the whole stack, in turns with its DirectTick.
void Tick(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::string error;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectingTab(caption),
        [&](Window&) {
            HeadlessWindowSystem& system = driver.System();
            DirectTick direct = DirectTick::FromRecording(RecordOneTick(driver).Reads());
            INodeRead* nodeRead = SiteRead(driver);
            if (direct.ReadCount() == 0 || nodeRead == nullptr) {
                error = "the page read nothing on a tick";
                return;
            }
            AlternatingTimer().Run(
                state, [&] { system.AdvanceClock(TickPeriodMs); },
                [&] {
                    direct.Run(*nodeRead);
                    benchmark::ClobberMemory();
                });
            state.counters["reads"] = static_cast<double>(direct.ReadCount());
            nodeRead->Release();
        },
        SheetDriver::PressingExit(),
    };
    driver.Run(steps);
    if (!error.empty())
        state.SkipWithError(error.c_str());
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

// A timer tick of the page with the host's trace written to memory, in turns with the same
// reads, formatting and JSON lines written with snprintf into one buffer. It checks first that
// the plain lines are the trace's.
void TracedTick(benchmark::State& state, const char* caption)
{
    SimulatedNode node;
    SheetDriver driver(node);
    std::string error;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectingTab(caption),
        [&](Window&) {
            HeadlessWindowSystem& system = driver.System();
            PlainTraceTick plain = PlainTraceTick::FromRecording(RecordOneTick(driver).Reads());
            const std::string traced = TraceOneTick(node, driver);
            INodeRead* nodeRead = SiteRead(driver);
            if (plain.ReadCount() == 0 || nodeRead == nullptr) {
                error = "the page read nothing on a tick";
                return;
            }
            std::array<char, 16 * 1024> lines{};
            std::int64_t now = system.Now();
            if (std::string_view(lines.data(), plain.Run(*nodeRead, now, lines)) != traced) {
                error = "the plain lines differ from the trace of a tick";
            } else {
                MemorySink sink;
                std::ostream out(&sink);
                HostTrace trace(out, node, driver);
                trace.Attach(driver);
                AlternatingTimer().Run(
                    state, [&] { system.AdvanceClock(TickPeriodMs); },
                    [&] {
                        now += TickPeriodMs;
                        plain.Run(*nodeRead, now, lines);
                        benchmark::ClobberMemory();
                    });
                HostTrace::Detach(driver);
            }
            nodeRead->Release();
        },
        SheetDriver::PressingExit(),
    };
    driver.Run(steps);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

void OpenVisitAllExit(benchmark::State& state)
{
    SimulatedNode node;
    SheetDriver driver(node);
    const std::vector<SheetDriver::Step> steps{
        [](Window& sheet) {
            for (int tab = 1; tab < static_cast<int>(sheet.tabCaptions.size()); ++tab)
                UserSelectsTab(sheet, tab);
        },
        SheetDriver::PressingExit(),
    };
    for (auto _ : state)
        driver.Run(steps);
}

void LoadModuleCreateControl(benchmark::State& state)
{
    for (auto _ : state) {
        auto loaded = PluginModule::Load(ZR3_MODULE_PATH);
        if (!loaded) {
            state.SkipWithError(loaded.Error().c_str());
            return;
        }
        auto module = std::move(*loaded);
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
    for (const char* caption : TimedPageCaptions)
        benchmark::RegisterBenchmark((std::string("tick/") + caption).c_str(), Tick, caption);
    benchmark::RegisterBenchmark((std::string("traced_tick/") + TracedPageCaption).c_str(), TracedTick,
                                 TracedPageCaption);
    benchmark::RegisterBenchmark("sheet/open_visit_exit", OpenVisitAllExit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("module/load_create", LoadModuleCreateControl)->Unit(benchmark::kMicrosecond);
    return 0;
}

const int Registered = RegisterStackBenchmarks();
} // namespace
