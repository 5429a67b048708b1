#pragma once
// The host's network management client: finds, commissions and talks to nodes on the
// LonTalk domain the host belongs to. One call, one transaction (or one broadcast round);
// calls block until answered or timed out and are made from one thread.
#include "host/lon/AuthKey.h"
#include "host/lon/Clock.h"
#include "host/lon/LonMessages.h"
#include "host/lon/LonObserver.h"
#include "host/lon/LonTypes.h"
#include "host/lon/NvConfigMemory.h"
#include "host/lon/TransactionSettings.h"
#include "host/lon/Transactor.h"
#include "host/lon/Transport.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace lon {

// How a call ended.
enum class LonResult {
    Ok,
    Refused,     // the node answered with a failure code
    NoAnswer,    // no answer after the retries
    BadResponse, // an answer of the wrong code or length
    NotSent,     // the transport refused the datagram
    NeedsKey,    // the NV takes only authenticated updates and the host holds no key: not sent
    NotTaken,    // acknowledged, but a read-back shows the node did not take the value
    OwnerGone,   // the process that lent the host's address ended and it could not be taken over:
                 // nothing more goes out
};
const char* ResultText(LonResult result); // "ok", "refused", "no answer", ...

// A node in the host's domain: its subnet/node and the IP its packets go to (its derived
// address unless it lives somewhere else).
struct NodeAddress {
    std::uint8_t subnet = 0;
    std::uint8_t node = 0;
    Ipv4 ip;

    // Empty when the domain derives no address (see LonAddress::DerivedIp).
    static std::optional<NodeAddress> Derived(const Domain& domain, std::uint8_t subnet, std::uint8_t node);
    // Why there is none, for a message: "the host's domain D derives no IP address for " + whom.
    static std::string NotDerivedText(const Domain& domain, const std::string& whom);
    bool operator==(const NodeAddress&) const = default;
};

struct DiscoveredNode {
    NodeIdentity identity;
    Ipv4 ip;
    bool answeredQuery = false;  // answered query ID
    bool sentServicePin = false; // a service-pin message was heard
    // Another IP that answered or sent a pin with the same Neuron ID: one of the two is not the
    // device it says it is.
    std::optional<Ipv4> alsoFrom;
};

// A service-pin message as heard: the node's identity, where it came from and the source
// address its packet carried (an unconfigured node's is subnet 0, node 0, without a domain).
struct HeardServicePin {
    NodeIdentity identity;
    Ipv4 from;
    std::optional<SourceAddress> source;
    Milliseconds heardAt{0}; // on the client's clock

    bool FromUnconfiguredNode() const { return source && source->subnet == 0 && source->node == 0 && !source->domain; }
};

class LonClient {
public:
    // self is the host's own address; when the transport's IP is not its derived address, the
    // host's packets carry it as their arbitrary source. Transaction ids start at a random point
    // unless idSeed fixes it (tests).
    LonClient(Transport& transport, const Clock& clock, LonAddress self, TransactionSettings settings = {},
              std::optional<std::uint32_t> idSeed = std::nullopt);

    void SetObserver(LonObserver* observer);
    // The domain's key, for updates of NVs that take only authenticated ones.
    void SetKey(std::optional<AuthKey> key) { m_key = std::move(key); }
    bool HasKey() const { return m_key.has_value(); }
    // Draws transaction ids from a sequence that every process mapping the file shares.
    void ShareTransactionIds(std::shared_ptr<TransactionIdFile> file) { m_transactor.ShareIds(std::move(file)); }
    // Learns the peers' transmit timers into table, with the other clients given it.
    void SharePeerTimers(std::shared_ptr<PeerTimerTable> table) { m_transactor.SharePeerTimers(std::move(table)); }
    // Keeps the answers to Query NV config there as well as for the client's life, and looks
    // there before asking a node; null (the default) keeps them for the client's life only.
    void SetNvConfigMemory(NvConfigMemory* memory) { m_memory = memory; }
    const LonAddress& Self() const { return m_self; }
    const TransactionSettings& Settings() const { return m_transactor.Settings(); }
    // The longest the next transaction to peer can take, with what its answers have shown.
    Milliseconds Timeout(Ipv4 peer) const { return m_transactor.Timeout(peer); }
    // The transmit timer learned from the peer's answers; empty before it answered a first send.
    std::optional<Milliseconds> LearnedTimer(Ipv4 peer) const { return m_transactor.LearnedTimer(peer); }
    std::uint64_t Dropped() const { return m_transactor.Dropped(); }

    // Query ID to the domain broadcast group, or to one IP for networks without multicast
    // routing, in rounds of one transmit timer: a new query each round, at least as many as a
    // transaction's sends, and more while a round brings a node not heard before (answers lost
    // in a crowd come in a later round). Then listens for the rest of listen for more answers
    // and service-pin messages (including those that arrived since the transport opened or
    // since the last Discover: transactions leave broadcasts queued). One entry per Neuron ID,
    // in the order first heard.
    std::vector<DiscoveredNode> Discover(Milliseconds listen, std::optional<Ipv4> to = std::nullopt,
                                         std::uint8_t selector = kQueryUnconfigured);
    // The unconfigured node with that Neuron ID, asked with Query ID: at one IP, the wait ends
    // with its answer from that IP (one transaction, repeated on the transmit timer); by
    // broadcast, at the end of the round in which it answered. Empty when it did not answer
    // within listen.
    std::optional<DiscoveredNode> FindUnconfigured(const NeuronId& id, Milliseconds listen,
                                                   std::optional<Ipv4> to = std::nullopt);

    // The next service-pin message: one heard earlier and not taken yet (while discovering or
    // finding a node) first, else the first to come within listen. Needs the broadcast group.
    std::optional<HeardServicePin> NextServicePin(Milliseconds listen);

    // Addressed by Neuron ID: to the node's IP when known, else to the domain broadcast group.
    // Update domain carries the domain's key when the client has one and giveKey is set; else
    // the placeholder of a device without a key.
    LonResult UpdateDomain(const NeuronId& id, const LonAddress& address, std::optional<Ipv4> to = std::nullopt,
                           bool giveKey = true);
    LonResult SetNodeMode(const NeuronId& id, NodeMode mode, std::optional<std::uint8_t> state = std::nullopt,
                          std::optional<Ipv4> to = std::nullopt);

    LonResult QueryStatus(const NodeAddress& node, NodeStatus& status);
    // Query status addressed by Neuron ID, sent to one IP: only the node of that Neuron ID
    // takes it, whatever its address and state.
    LonResult QueryStatus(const NeuronId& id, Ipv4 to, NodeStatus& status);
    // value gets the bytes the node sent. length is the NV's size where the caller knows it (the
    // plug-in's NV table): an answer of another length is malformed (BadResponse), as one
    // without a value byte always is.
    LonResult FetchNv(const NodeAddress& node, int index, Bytes& value,
                      std::optional<std::size_t> length = std::nullopt);
    // Cached per node and NV until ForgetNvConfig, also in the NV config memory when there is one.
    LonResult QueryNvConfig(const NodeAddress& node, int index, NvConfig& config);
    // Query NV config (cached), then the acknowledged update with its selector, authenticated
    // when the NV's configuration asks for it. Refused, without sending an update, for an
    // output NV; NeedsKey, without sending, for an authenticated NV when there is no key. When
    // a configuration recalled from the memory decided either, the node is asked again first:
    // the device may have changed since.
    LonResult UpdateNv(const NodeAddress& node, int index, ByteView value);
    // Whether updates of the NV must be authenticated, from its cached configuration; empty
    // before the configuration was asked.
    std::optional<bool> NeedsAuthentication(const NodeAddress& node, int index) const;
    // Drops the NV's cached configuration, also from the memory, so that the next update asks
    // the node again. The answer to Query NV config does not name its NV, so when an update's
    // read-back differs, the configuration it went by may have been another request's answer,
    // or one the device has changed since it was kept.
    void ForgetNvConfig(const NodeAddress& node, int index);
    LonResult Wink(const NodeAddress& node);

private:
    static LsUdpFrame ToNode(const NodeAddress& node, Bytes apdu);
    static LsUdpFrame ToNeuronId(const NeuronId& id, Bytes apdu);
    // Ok for the success code, Refused for the failure code, BadResponse for anything else.
    LonResult Judge(const std::optional<LsUdpFrame>& response, std::uint8_t requestCode, Ipv4 peer) const;
    // Judges the response and, when it is a success, parses its APDU into value; BadResponse
    // when it does not parse.
    template <class Value, class Parse>
    LonResult TakeAnswer(const std::optional<LsUdpFrame>& response, std::uint8_t requestCode, Ipv4 peer, Parse parse,
                         Value& value) const;
    LonResult Missing() const;
    void ReportRefused(Ipv4 peer, std::uint8_t code) const;
    // What a discovery heard so far; index finds a Neuron ID's entry among many.
    struct Heard {
        std::vector<DiscoveredNode> found;
        std::map<NeuronId, std::size_t> index;
        void Add(const NodeIdentity& identity, Ipv4 from, bool servicePin);
    };
    // Query rounds until listen ends, or until stop says so after a round.
    void QueryRounds(Heard& heard, Milliseconds listen, std::optional<Ipv4> to, std::uint8_t selector,
                     const std::function<bool()>& stop);

    // Keeps a service pin heard for NextServicePin; the oldest go when too many wait.
    void KeepServicePin(const NodeIdentity& identity, const LsUdpFrame& frame, Ipv4 from);

    using ConfigKey = std::tuple<Ipv4, std::uint8_t, std::uint8_t, int>;
    struct KnownConfig {
        NvConfig config;
        bool recalled = false; // from the memory, not from the node in this client's life
    };
    LonResult UpdateByConfig(const NodeAddress& node, int index, ByteView value);
    bool Recalled(const NodeAddress& node, int index) const;

    LonAddress m_self;
    const Clock& m_clock;
    Transactor m_transactor;
    LonObserver* m_observer = nullptr;
    std::map<ConfigKey, KnownConfig> m_configs;
    NvConfigMemory* m_memory = nullptr;
    std::optional<AuthKey> m_key;
    std::deque<HeardServicePin> m_servicePins;
};

} // namespace lon
