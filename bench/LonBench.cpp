// The host's LON/IP backend on loopback: an NV fetch round trip through the client and the
// simulator against the least the same exchange could cost (a bare UDP ping-pong of the same
// bytes between two threads), and a Zone 1 timer tick of the plug-in over the network.
// Everything lives on subnet 250 of domain 7F 00 00 (127.0.250.x).
#include "bench/LonBench.h"
#include "bench/TickRecorder.h"
#include "host/lon/LonClient.h"
#include "host/lon/LonNode.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/NodeSimulator.h"
#include "tests/support/SheetDriver.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace lon;

constexpr std::uint8_t kSubnet = 250;
constexpr double kFetchRatioGoal = 1.3;
constexpr std::int64_t kTickPeriodMs = 2000;

// A host and one commissioned simulated node, served from a thread.
class LonBenchNetwork {
public:
    LonBenchNetwork()
        : m_transport(Ipv4{{127, 0, kSubnet, 1}}),
          m_client(m_transport, m_clock, LonAddress{Domain::Loopback(), kSubnet, 1}, TransactionSettings{}, 1),
          m_simulator(Options(), m_clock)
    {
    }

    bool Ready(std::string& error)
    {
        if (!m_transport.Ready()) {
            error = m_transport.Error();
            return false;
        }
        if (const auto opened = m_simulator.Open(); !opened) {
            error = opened.Error();
            return false;
        }
        m_simulator.Start();
        const NeuronId id = SimulatedLonNode::NeuronIdFor(Options().firstIp, 0);
        if (m_client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 10}) != LonResult::Ok ||
            m_client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured) != LonResult::Ok) {
            error = "the simulated node could not be commissioned";
            return false;
        }
        return true;
    }

    LonClient& Client() { return m_client; }
    const Clock& HostClock() const { return m_clock; }
    NodeAddress Node() const { return *NodeAddress::Derived(Domain::Loopback(), kSubnet, 10); }

private:
    static SimulatorOptions Options()
    {
        SimulatorOptions options;
        options.firstIp = Ipv4{{127, 0, kSubnet, 100}};
        options.liveRoom = false;
        options.servicePinOnStart = false;
        return options;
    }

    SteadyClock m_clock;
    UdpTransport m_transport;
    LonClient m_client;
    NodeSimulator m_simulator;
};

void FetchRoundTrip(benchmark::State& state)
{
    LonBenchNetwork network;
    std::string error;
    if (!network.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Bytes value;
    for (auto _ : state) {
        if (network.Client().FetchNv(network.Node(), 1, value) != LonResult::Ok) {
            state.SkipWithError("a fetch failed");
            return;
        }
    }
}

int BoundSocket(Ipv4 ip)
{
    int socketFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(ip.HostOrder());
    if (socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socketFd);
        return -1;
    }
    timeval wait{0, 100'000};
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return socketFd;
}

// The same bytes as a fetch of NV 1 and its answer, echoed by a thread that does nothing else.
void UdpPingPong(benchmark::State& state)
{
    const Bytes request = *ParseHex("00 11 04 73 01");
    const Bytes answer = *ParseHex("00 11 24 33 01 0B B8");
    const Ipv4 echoIp{{127, 0, kSubnet, 3}};
    int client = BoundSocket(Ipv4{{127, 0, kSubnet, 2}});
    int server = BoundSocket(echoIp);
    if (client < 0 || server < 0) {
        state.SkipWithError("cannot bind 127.0.250.2 or .3 port 2541");
        return;
    }
    std::atomic<bool> running{true};
    std::thread echo([&] {
        std::uint8_t buffer[1500];
        while (running) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (::recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) > 0)
                ::sendto(server, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    });
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = htonl(echoIp.HostOrder());
    std::uint8_t buffer[1500];
    for (auto _ : state) {
        ::sendto(client, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (::recvfrom(client, buffer, sizeof buffer, 0, nullptr, nullptr) <= 0) {
            state.SkipWithError("the echo did not answer");
            break;
        }
    }
    running = false;
    echo.join();
    ::close(client);
    ::close(server);
}

void Zone1TickOverLon(benchmark::State& state)
{
    LonBenchNetwork network;
    std::string error;
    if (!network.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LonNode node(network.Client(), network.HostClock(), network.Node(), "bench");
    SheetDriver driver(node);
    std::size_t reads = 0;
    bool answered = true;
    const std::vector<SheetDriver::Step> steps{
        SheetDriver::SelectingTab("Zone 1"),
        [&](Window&) {
            HeadlessWindowSystem& system = driver.System();
            TickRecorder recorder;
            driver.Site().SetObserver(&recorder);
            system.AdvanceClock(kTickPeriodMs);
            driver.Site().SetObserver(nullptr);
            reads = recorder.Reads().size();
            for (auto _ : state)
                system.AdvanceClock(kTickPeriodMs);
            answered = node.Answers();
        },
        SheetDriver::PressingExit(),
    };
    driver.Run(steps);
    if (reads == 0 || !answered)
        state.SkipWithError("the tick read nothing over the network");
    state.counters["reads"] = static_cast<double>(reads);
}

int RegisterLonBenchmarks()
{
    benchmark::RegisterBenchmark("lon/fetch_round_trip", FetchRoundTrip)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("lon/udp_ping_pong", UdpPingPong)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("tick/lon/Zone 1", Zone1TickOverLon)->Unit(benchmark::kMicrosecond);
    return 0;
}

const int Registered = RegisterLonBenchmarks();

} // namespace

void AddLonRows(BenchTable& table)
{
    const auto fetch = table.Time("lon/fetch_round_trip");
    const auto pingPong = table.Time("lon/udp_ping_pong");
    BenchTable::Row row{"NV fetch round trip over LON/IP",  "us", fetch, pingPong, "<= 1.3", std::nullopt,
                        table.Error("lon/fetch_round_trip")};
    if (row.note.empty())
        row.note = "baseline: bare UDP ping-pong of the same bytes";
    if (fetch && pingPong)
        row.met = *fetch <= kFetchRatioGoal * *pingPong;
    table.Add(row);

    const auto tick = table.Time("tick/lon/Zone 1");
    const auto reads = table.Counter("tick/lon/Zone 1", "reads");
    std::optional<double> roundTrips;
    if (reads && pingPong)
        roundTrips = *reads * *pingPong;
    BenchTable::Row tickRow{"Timer tick over LON/IP, Zone 1", "us", tick, roundTrips, "", std::nullopt,
                            table.Error("tick/lon/Zone 1")};
    if (tickRow.note.empty() && reads)
        tickRow.note = "baseline: " + std::to_string(static_cast<int>(*reads)) + " bare UDP round trips";
    table.Add(tickRow);
}
