// An NV fetch as every command makes it: through the connection a command opens on the host's
// address (NetworkConnection, the address held by this process and lent to the user's others
// through a private runtime folder, as a command run in a session does), to a simulated node
// served from a thread of this process, against a bare UDP round trip of the same bytes
// (lon/udp_ping_pong, bench/LonBench.cpp). Everything lives on subnet 129 (127.0.129.x).
#include "bench/CommandPathBench.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace lon;

constexpr std::uint8_t kSubnet = 129;
constexpr double kRatioGoal = 1.1;

// A private runtime folder of the benchmark's own, gone afterwards.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr3-bench-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

SimulatorOptions NodeOptions()
{
    SimulatorOptions options;
    options.firstIp = Ipv4{{127, 0, kSubnet, 100}};
    options.liveRoom = false;
    options.servicePinOnStart = false;
    return options;
}

// The command's connection, with the node commissioned as 129/10 through it.
Expected<std::unique_ptr<NetworkConnection>> CommandConnection(const std::filesystem::path& runtime)
{
    HostLonAddress host;
    host.subnet = kSubnet;
    auto opened = NetworkConnection::Open(host, runtime);
    if (!opened)
        return Unexpected{opened.Error()};
    auto connection = std::move(*opened);
    if (connection->ThroughAnotherProcess())
        return Unexpected{"another process holds 127.0.129.1"};
    LonClient& client = connection->Client();
    const NeuronId id = SimulatedLonNode::NeuronIdFor(NodeOptions().firstIp, 0);
    if (client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 10}) != LonResult::Ok ||
        client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured) != LonResult::Ok)
        return Unexpected{"the simulated node could not be commissioned"};
    return connection;
}

void FetchThroughCommandConnection(benchmark::State& state)
{
    RuntimeFolder runtime;
    SteadyClock clock;
    NodeSimulator simulator(NodeOptions(), clock);
    if (const auto opened = simulator.Open(); !opened) {
        state.SkipWithError(opened.Error().c_str());
        return;
    }
    simulator.Start();
    auto connection = CommandConnection(runtime.Path());
    if (!connection) {
        state.SkipWithError(connection.Error().c_str());
        return;
    }
    const NodeAddress node = *NodeAddress::Derived(Domain::Loopback(), kSubnet, 10);
    Bytes value;
    for (auto _ : state) {
        if ((*connection)->Client().FetchNv(node, 1, value) != LonResult::Ok) {
            state.SkipWithError("a fetch failed");
            return;
        }
    }
}

int RegisterCommandPathBenchmarks()
{
    benchmark::RegisterBenchmark("lon/fetch_through_command_connection", FetchThroughCommandConnection)
        ->Unit(benchmark::kMicrosecond);
    return 0;
}

const int Registered = RegisterCommandPathBenchmarks();

} // namespace

void AddCommandPathRows(BenchTable& table)
{
    const auto fetch = table.Time("lon/fetch_through_command_connection");
    const auto pingPong = table.Time("lon/udp_ping_pong");
    BenchTable::Row row{
        "NV fetch through a command's connection",          "us", fetch, pingPong, "<= 1.1", std::nullopt,
        table.Error("lon/fetch_through_command_connection")};
    if (row.note.empty())
        row.note = "the address held and lent, as zr3-host run --node; baseline: bare UDP ping-pong";
    if (fetch && pingPong)
        row.met = *fetch <= kRatioGoal * *pingPong;
    table.Add(row);
}
