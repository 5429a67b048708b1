#pragma once
// The network store: one SQLite file that holds the host's own LonTalk address and the nodes
// commissioned on its domain, by name. Names compare without regard to ASCII case. It also
// keeps the nodes' answers to Query NV config, by Neuron ID, for the clients of every command.
//
// Every operation runs in a transaction of its own, so that a crash or a second process never
// sees a half-done change; writers wait up to kBusyTimeoutMs for each other. The threads of one
// process take turns on a store. A file that is not a network store is refused and left
// unchanged.
//
// The indexes of the nodes are checked against their records where damage can be met: on the
// first listing of a store that was not closed cleanly when it was opened (its write-ahead log
// was left behind by a process that ended without closing it, or one still has it open), on
// every listing once damage was found, when a look-up by name finds nothing (the name's index
// may be what hides it), and when asked (CheckNodeIndexes).
#include "host/lon/NetworkRecords.h"
#include "host/lon/NvConfigMemory.h"
#include "host/node/NodeName.h"
#include "platform/base/Expected.h"
#include "platform/registry/SqliteDatabase.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class NetworkStore final : public lon::NvConfigMemory {
public:
    static constexpr int kBusyTimeoutMs = 10000;
    static constexpr std::size_t kMaxNameLength = kMaxNodeNameBytes;

    // Every operation returns its value or an error that says what went wrong and what to do:
    // Refused when the change would break a rule of the store (the message says which), NotFound
    // for a name no node has, DamagedStore when the file is damaged (the message names it), and
    // Failed when it cannot be read or written (locked, not writable, full disk, ...).

    // Opens the store at path. A missing file is created with mode 0600 (and missing folders on
    // the way with 0700), holding the default host address. Fails with a message naming the
    // file when it cannot be opened or holds something else.
    static Expected<std::unique_ptr<NetworkStore>> Open(const std::string& path);
    // Opens the store at path for a command that only looks: nothing is created or
    // initialised. A missing or empty file reads as a new store (the default host address, no
    // nodes) that lives in memory only. On a full disk the file is still read, and then held
    // to this store alone until it closes.
    static Expected<std::unique_ptr<NetworkStore>> OpenWithoutCreating(const std::string& path);

    ~NetworkStore() override;
    NetworkStore(const NetworkStore&) = delete;
    NetworkStore& operator=(const NetworkStore&) = delete;

    const std::string& Path() const { return m_db.Path(); }

    Expected<HostLonAddress> HostAddress();
    // Refused for an address out of range, one a recorded node holds, or another domain while
    // nodes are recorded on the current one.
    Expected<void> SetHostAddress(const HostLonAddress& address);

    // Records the domain's authentication key; Refused, and nothing written, when other users
    // could read the file, its side files or change its folder (StorePrivacy.h).
    Expected<void> SetDomainKey(const lon::AuthKey& key);
    // Records the transmit timer and retry count; Refused when out of range.
    Expected<void> SetTransactionSettings(const lon::TransactionSettings& settings);

    // In natural order of their names (room-2 before room-10). An address out of range, or an
    // index of the nodes that does not match their records (where checked, see above), is a
    // damaged store.
    Expected<std::vector<CommissionedNode>> Nodes();
    // Fails when an index of the nodes does not match their records.
    Expected<void> CheckNodeIndexes();
    // The node of that name, or none. The same damage fails.
    Expected<std::optional<CommissionedNode>> FindNode(const std::string& name);
    // The node of that name; NotFound, with a message that says what to do, when there is none.
    Expected<CommissionedNode> NamedNode(const std::string& name);
    // The node of that Neuron ID, or none.
    Expected<std::optional<CommissionedNode>> FindNodeByNeuronId(const lon::NeuronId& neuronId);

    // The checks AddNode makes, without writing: Refused for a bad name or address, a name or
    // an address in use by another node or the host, or a Neuron ID recorded under another
    // name. The same Neuron ID under the same name is a node commissioned again.
    Expected<void> CheckNewNode(const CommissionedNode& node);
    // Checks and records the node in one transaction, with its state; replaces its earlier
    // record, if any. An unconfirmed node holds its name and address like any other.
    Expected<void> AddNode(const CommissionedNode& node);
    // NotFound when no node has that name. Forgets its NV configuration answers; so does AddNode
    // for the Neuron ID it records.
    Expected<void> RemoveNode(const std::string& name);

    // Node numbers by subnet that a caller keeps from the free ones.
    using TakenAddresses = std::map<int, std::set<int>>;
    struct FreeAddress {
        int subnet = 0;
        int node = 0; // 0 when every subnet asked is full
    };

    // The lowest node number on subnet that neither the host nor a recorded node holds (an
    // unconfirmed one too), nor alsoTaken; 0 when all 127 are taken.
    Expected<int> NextFreeNode(int subnet, const std::set<int>& alsoTaken = {});
    // The same on the subnets from firstSubnet to lastSubnet: the first that has a free node
    // number, and that number.
    Expected<FreeAddress> NextFreeAddress(int firstSubnet, int lastSubnet, const TakenAddresses& alsoTaken);
    // AddNode for a node whose address is not fixed: it is recorded at its address when no
    // other node (nor the host) holds that, else at NextFreeAddress(node's subnet, lastSubnet,
    // alsoTaken), chosen in the same writing transaction as the record, so that commissions at
    // the same time, in other processes too, never choose one address. Returns the node as
    // recorded; Refused when every subnet asked is full.
    Expected<CommissionedNode> AddNodeAtFreeAddress(const CommissionedNode& node, int lastSubnet,
                                                    const TakenAddresses& alsoTaken);

    // The answers to Query NV config of the node recorded at subnet/node, kept by its Neuron ID.
    // A store opened read-only, or one that fails, keeps nothing.
    std::optional<lon::NvConfig> RecallNvConfig(std::uint8_t subnet, std::uint8_t node, int index) override;
    void KeepNvConfig(std::uint8_t subnet, std::uint8_t node, int index, const lon::NvConfig& config) override;
    void ForgetNvConfig(std::uint8_t subnet, std::uint8_t node, int index) override;

private:
    // indexesTrusted: the store was closed cleanly before it was opened.
    NetworkStore(SqliteDatabase db, bool indexesTrusted);
    // True when the file was closed cleanly: no write-ahead log is left beside it.
    static bool ClosedCleanly(const std::string& path);

    // Runs body (which returns an Expected) with the turn held, in a transaction (a writing one
    // when write is set) that commits when it returns a value.
    template <class Body>
    auto Run(bool write, Body&& body) -> std::invoke_result_t<Body>;
    // A write of what only saves the network a question (the NV configuration answers): not
    // synced to the disk on commit, so that a fleet's answers do not each wait for it. A power
    // loss may lose the last of them, never the store.
    template <class Body>
    void RunUnsynced(Body&& body);
    bool Writable() const;

    HostLonAddress ReadHostAddress();
    std::optional<lon::AuthKey> ReadDomainKey();
    lon::TransactionSettings ReadTransactionSettings();
    std::optional<long long> ReadMetaNumber(const char* name);
    // The nodes a WHERE clause (empty for all) selects, its ?1, ?2 ... bound to parameters in turn.
    std::vector<CommissionedNode> ReadNodes(const char* where, const std::vector<std::string>& parameters = {});
    // Throws when an index of the nodes table disagrees with its rows; the indexes are not
    // trusted from then on.
    void ThrowOnDamagedIndexes();
    void ReadStates(std::vector<CommissionedNode>& nodes);
    void WriteState(const CommissionedNode& node);
    std::string NewNodeConflict(const CommissionedNode& node);
    // CheckNewNode, and with record (run in the same writing transaction once the checks pass)
    // AddNode.
    Expected<void> CheckOrAddNode(const CommissionedNode& node, bool record);
    // Writes the node's record and state in place of its earlier ones.
    void RecordNode(const CommissionedNode& node);
    // Within a transaction: NextFreeNode's and NextFreeAddress's choice.
    int ReadFreeNode(int subnet, const std::set<int>& alsoTaken);
    FreeAddress ReadFreeAddress(int firstSubnet, int lastSubnet, const TakenAddresses& alsoTaken);
    // Whether a node other than the one of neuronId, or the host, holds subnet/node.
    bool HeldByAnother(int subnet, int node, const lon::NeuronId& neuronId);

    SqliteDatabase m_db;
    std::mutex m_turn;
    bool m_indexesTrusted; // with the turn held
};
