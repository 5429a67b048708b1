// A building of 1,000 room controllers commissioned and configured as a technician does it with
// scripts/site.sh: lon discover makes a site plan of the unconfigured rooms, lon commission
// --plan --jobs 32 commissions them, profile apply --jobs 32 gives every room a profile that
// changes ten NVs, and profile diff checks that each matches. Each zr3-host command is a process
// of its own, so its peak resident size is the host's; the rooms are one simulator in this
// process, answering after 5 ms, unconfigured at 127.0.160.10 and on. The host is node 1 of
// subnet 150 (its jobs send from 127.J.150.1), and the rooms are commissioned to subnets 150 and
// up. The apply's least time is the transactions it made (the answers the rooms sent) times the
// latency, divided by the jobs.
#include "bench/SiteBench.h"
#include "bench/ChildProcess.h"
#include "bench/TenFieldProfile.h"
#include "host/lon/NetworkStore.h"
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int kRooms = 1000;
constexpr int kJobs = 32;
constexpr int kLatencyMs = 5;
constexpr std::uint8_t kHostSubnet = 150;
constexpr double kApplyRatioGoal = 1.2;
const lon::Ipv4 kFirstRoomIp{{127, 0, 160, 10}};
const char* const kSiteName = "site/1000_rooms/iterations:1/real_time";

class Site {
public:
    Site() : m_folder(MakeFolder()), m_simulator(Rooms(), m_clock) {}
    ~Site()
    {
        m_simulator.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready(std::string& error)
    {
        if (m_folder.empty()) {
            error = "cannot make a temporary folder";
            return false;
        }
        auto store = NetworkStore::Open(File("network.db"));
        if (!store) {
            error = store.Error();
            return false;
        }
        HostLonAddress host;
        host.subnet = kHostSubnet;
        if (const auto changed = (*store)->SetHostAddress(host); !changed) {
            error = changed.Error();
            return false;
        }
        if (!Host("register", {"register", ZR3_MODULE_PATH}, error))
            return false;
        if (const auto opened = m_simulator.Open(); !opened) {
            error = opened.Error();
            return false;
        }
        m_simulator.Start();
        return true;
    }

    // Runs zr3-host with the site's store and registry; false, with what it said, unless it
    // ended with status 0.
    std::optional<ChildProcess::Ended> Host(const std::string& step, std::vector<std::string> words, std::string& error)
    {
        words.insert(words.begin(), ZR3_HOST_PATH);
        for (const char* option : {"--network", "--registry"}) {
            words.push_back(option);
            words.push_back(File(option == std::string("--network") ? "network.db" : "registry.db"));
        }
        const auto ended = ChildProcess::Run(words, Output(step), File(step + ".err"));
        if (!ended || ended->exitStatus != 0) {
            std::ifstream err(File(step + ".err"));
            error = "zr3-host " + step + " failed: " + std::string(std::istreambuf_iterator<char>(err), {});
            return std::nullopt;
        }
        return ended;
    }

    // The plan of every room discovery found, room-0001 and on in the order of Neuron IDs; how
    // many rows it has.
    int WritePlan(const std::string& discovered)
    {
        std::ifstream csv(Output(discovered));
        std::ofstream plan(File("plan.csv"));
        plan << "name,neuron_id\n";
        int rows = 0;
        std::string line;
        std::getline(csv, line); // the header
        while (std::getline(csv, line)) {
            char name[16];
            std::snprintf(name, sizeof name, "room-%04d", ++rows);
            plan << name << "," << line.substr(0, line.find(',')) << "\n";
        }
        return rows;
    }

    std::uint64_t SentByRooms() const { return m_simulator.Sent(); }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    std::string Output(const std::string& step) const { return File(step + ".out"); }

private:
    static std::string MakeFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zr3-site-bench-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }

    static lon::SimulatorOptions Rooms()
    {
        lon::SimulatorOptions options;
        options.firstIp = kFirstRoomIp;
        options.count = kRooms;
        options.latency = lon::Milliseconds(kLatencyMs);
        options.liveRoom = false;
        options.servicePinOnStart = false;
        return options;
    }

    std::string m_folder;
    lon::SteadyClock m_clock;
    lon::NodeSimulator m_simulator;
};

std::string RoomRange()
{
    const auto last = lon::NodeSimulator::FactoryIp(kFirstRoomIp, kRooms - 1);
    return kFirstRoomIp.Text() + "-" + (last ? last->Text() : kFirstRoomIp.Text());
}

// One building, from unconfigured rooms to every room matching the profile.
bool RunSite(Site& site, benchmark::State& state, std::string& error)
{
    const std::string jobs = std::to_string(kJobs);
    if (!site.Host("discover", {"lon", "discover", "--registered", "--ip", RoomRange(), "--csv", "--seconds", "3"},
                   error))
        return false;
    if (const int rows = site.WritePlan("discover"); rows != kRooms) {
        error = "discovery found " + std::to_string(rows) + " of " + std::to_string(kRooms) + " rooms";
        return false;
    }
    const auto commissioned =
        site.Host("commission", {"lon", "commission", "--plan", site.File("plan.csv"), "--jobs", jobs}, error);
    if (!commissioned)
        return false;
    std::ofstream(site.File("profile.json")) << TenFieldProfile(false);
    const std::uint64_t before = site.SentByRooms();
    const auto applied = site.Host(
        "apply",
        {"profile", "apply", site.File("profile.json"), "--all", "--jobs", jobs, "--log", site.File("writes.jsonl")},
        error);
    if (!applied)
        return false;
    const std::uint64_t transactions = site.SentByRooms() - before;
    if (!site.Host("diff", {"profile", "diff", site.File("profile.json"), "--all", "--jobs", jobs}, error))
        return false;
    state.counters["commission_ms_per_room"] = commissioned->milliseconds / kRooms;
    state.counters["apply_ms"] = applied->milliseconds;
    state.counters["transactions"] = static_cast<double>(transactions);
    state.counters["peak_kib"] = static_cast<double>(std::max(commissioned->peakKib, applied->peakKib));
    return true;
}

void CommissionAndConfigureASite(benchmark::State& state)
{
    for (auto _ : state) {
        Site site;
        std::string error;
        if (!site.Ready(error) || !RunSite(site, state, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

int RegisterSiteBenchmark()
{
    // One building an iteration: commissioning uses the rooms up.
    benchmark::RegisterBenchmark("site/1000_rooms", CommissionAndConfigureASite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    return 0;
}

const int Registered = RegisterSiteBenchmark();

} // namespace

void AddSiteRows(BenchTable& table)
{
    const std::string error = table.Error(kSiteName);
    const auto note = [&error](const std::string& text) { return error.empty() ? text : error; };
    table.Add({"Site of 1,000 rooms: commission from a plan, 32 jobs, per room", "ms",
               table.Counter(kSiteName, "commission_ms_per_room"), std::nullopt, "", std::nullopt,
               note("the whole lon commission --plan run (its 3 s discovery included) / 1,000")});

    const auto applyTime = table.Counter(kSiteName, "apply_ms");
    const auto transactions = table.Counter(kSiteName, "transactions");
    std::optional<double> least;
    if (transactions)
        least = *transactions * kLatencyMs / kJobs;
    BenchTable::Row apply{"Site of 1,000 rooms: profile apply, 10 NVs, 32 jobs",
                          "ms",
                          applyTime,
                          least,
                          "<= 1.2",
                          std::nullopt,
                          note("")};
    if (apply.note.empty() && transactions)
        apply.note = "baseline: " + std::to_string(static_cast<long>(*transactions)) + " transactions x 5 ms / 32 jobs";
    if (applyTime && least)
        apply.met = *applyTime <= kApplyRatioGoal * *least;
    table.Add(apply);

    const auto peak = table.Counter(kSiteName, "peak_kib");
    table.Add({"Site of 1,000 rooms: host peak memory", "MiB",
               peak ? std::optional<double>(*peak / 1024) : std::nullopt, std::nullopt, "", std::nullopt,
               note("the larger of lon commission --plan and profile apply, each a process of its own")});
}
