#pragma once
// One or many simulated room controllers on LON/IP, as zr3-node serves them and as tests start
// them in-process: node i starts at the i-th factory address from firstIp (past x.x.S.254 the
// next is x.x.S+1.1), is given its address by commissioning and keeps it in the state file. Latency and loss make the network slow and
// lossy on purpose: each datagram in or out is lost with the given odds, and answers leave
// after the given delay.
//
// Start serves every node from one thread of its own, which waits on all the nodes' sockets and
// the broadcast group at once and wakes only for a datagram, a delayed answer that is due, or
// Stop: an idle simulator costs nothing, however many nodes it has. A room's values move on
// when its node is asked (it catches up with the time that passed). Everything the thread
// touches is guarded by one lock; WithNode takes it too.
#include "host/lon/Clock.h"
#include "host/lon/UdpTransport.h"
#include "host/simulator/SimulatedLonNode.h"
#include "host/simulator/SimulatorState.h"
#include "host/simulator/SocketPoller.h"
#include "platform/base/Expected.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lon {

struct SimulatorOptions {
    Ipv4 firstIp{{127, 0, 0, 10}};
    int count = 1;
    std::string stateFile; // none when empty
    bool reset = false;    // start factory-new, forgetting what the state file says
    Milliseconds latency{0};
    int lossPercent = 0;
    bool liveRoom = true; // let the rooms' values change with time
    bool servicePinOnStart = true;
    std::uint32_t seed = 1;             // loss and the rooms' randomness
    std::set<int> authenticatedNvs;     // NVs that take only authenticated updates
    std::optional<ProgramId> programId; // else the room controller's
};

class NodeSimulator {
public:
    static constexpr int kMaxCount = 4096;

    // The factory address of node index: from first on, skipping the x.x.x.0 and x.x.x.255 of
    // each subnet. Empty past x.x.255.254.
    static std::optional<Ipv4> FactoryIp(Ipv4 first, int index);

    NodeSimulator(SimulatorOptions options, const Clock& clock);
    ~NodeSimulator();
    NodeSimulator(const NodeSimulator&) = delete;
    NodeSimulator& operator=(const NodeSimulator&) = delete;

    // Reads the state file (or, with reset, starts factory-new and writes that over it) and
    // binds every node's address. Fails with a message a user can act on.
    Expected<void> Open();
    // Serves until Stop (or the destructor); sends the service pins first when the options say so.
    void Start();
    void Stop();
    void SendServicePins();
    // Presses the service pin of node index only.
    void SendServicePin(int index);

    int Count() const { return static_cast<int>(m_members.size()); }
    // Runs action on node index with the simulator's lock held.
    void WithNode(int index, const std::function<void(SimulatedLonNode&)>& action);
    // Warnings met while opening or serving (a broadcast group that could not be joined, a
    // state file that could not be written, an address that could not be bound); taken and
    // cleared.
    std::vector<std::string> TakeWarnings();
    // The nodes winked since the last call, by index, in the order they were; taken and cleared.
    std::vector<int> TakeWinks();
    // Datagrams that were not LS/UDP packets this simulator reads.
    std::uint64_t Dropped() const { return m_dropped; }
    // Datagrams the nodes sent (answers and service pins), lost ones left out.
    std::uint64_t Sent() const { return m_sent; }

private:
    struct Member {
        std::unique_ptr<SimulatedLonNode> node;
        std::unique_ptr<UdpTransport> transport;
        Milliseconds roomTime{0}; // how far the room has lived
    };
    struct Outgoing {
        Milliseconds due{0};
        std::size_t member = 0;
        Ipv4 to;
        Bytes bytes;
        Ipv4 from; // where the node was when it answered
    };
    struct SavedState {
        SimulatorState::Nodes nodes;
        SimulatorState::Lines lines;
    };

    Expected<SavedState> LoadState();
    Expected<std::unique_ptr<UdpTransport>> OpenTransport(const SimulatedLonNode& node, bool joinGroup);
    std::string SavedAddressText(const SimulatedLonNode& node, const SavedState& saved) const;
    Expected<void> WatchSockets();
    void Serve();
    void ServeSocket(std::uint64_t key);
    void Serve(std::size_t member, const Datagram& datagram);
    void Dispatch(std::size_t member, const LsUdpFrame& frame, const Datagram& datagram);
    void Queue(std::size_t member, Ipv4 to, Bytes bytes);
    std::optional<Milliseconds> UntilNextAnswer() const;
    void FlushDue(bool all);
    void FollowAddress(std::size_t member);
    void Send(const Outgoing& outgoing);
    void CatchUpRoom(Member& member);
    bool Lost();
    void SaveState();

    SimulatorOptions m_options;
    const Clock& m_clock;
    std::vector<Member> m_members; // fixed once Open returns
    std::deque<Outgoing> m_outgoing;
    std::mt19937 m_random;
    std::vector<std::string> m_warnings;
    std::vector<int> m_winks;
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_sent{0};
    std::mutex m_mutex;
    SocketPoller m_poller;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace lon
