#include "host/lon/NetworkStore.h"

#include "host/base/NaturalOrder.h"
#include "host/base/UserText.h"
#include "host/lon/StorePrivacy.h"
#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteFile.h"
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kFormat = "zr3-network 1";
constexpr const char* kFormatFamily = "zr3-network";

const char* const kSchema = R"(
CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE host(
    id INTEGER PRIMARY KEY CHECK(id = 1),
    domain TEXT NOT NULL,
    subnet INTEGER NOT NULL,
    node INTEGER NOT NULL,
    ip TEXT NOT NULL);
CREATE TABLE nodes(
    name TEXT PRIMARY KEY COLLATE NOCASE,
    neuron_id TEXT NOT NULL UNIQUE,
    program_id TEXT NOT NULL,
    subnet INTEGER NOT NULL,
    node INTEGER NOT NULL,
    UNIQUE(subnet, node));
)";

// Version 1 brought the nodes' states (a node without one is commissioned) and the NV
// configuration answers; stores made before had them only once they were needed.
const std::vector<SqliteTable> kVersion1Tables{
    {"node_states", "(neuron_id TEXT PRIMARY KEY, state TEXT NOT NULL)"},
    {"nv_configs",
     "(neuron_id TEXT NOT NULL, nv_index INTEGER NOT NULL, priority INTEGER NOT NULL, output INTEGER NOT NULL, "
     "selector INTEGER NOT NULL, last_byte INTEGER NOT NULL, PRIMARY KEY(neuron_id, nv_index))"},
};

constexpr const char* kUnconfirmed = "unconfirmed";
constexpr std::uint32_t kApplicationId = 0x7A52334E; // "zR3N"

std::string Hex(lon::ByteView bytes) { return lon::PlainHex(bytes); }

void FillNewStore(sqlite3* db)
{
    const HostLonAddress defaults;
    SqliteStatement(db, "INSERT INTO host(id, domain, subnet, node, ip) VALUES(1, ?1, ?2, ?3, ?4)")
        .Bind(1, Hex(defaults.domain.Id()))
        .Bind(2, std::int64_t{defaults.subnet})
        .Bind(3, std::int64_t{defaults.node})
        .Bind(4, std::string())
        .Step();
}

const SqliteFileFormat kNetworkFormat{kFormat, kFormatFamily, kApplicationId,   {"host", "nodes"},
                                      kSchema, FillNewStore,  {kVersion1Tables}};

std::shared_ptr<const SqliteFileWording> NetworkWording()
{
    auto made = std::make_shared<SqliteFileWording>();
    SqliteFileWording& wording = *made;
    wording.noun = "network store";
    wording.otherFile = "name another network store with --network PATH or ZR3_NETWORK";
    wording.otherOnOpen = "name another one with --network PATH or ZR3_NETWORK";
    wording.noPath = "No network store: set HOME, or name one with --network PATH or ZR3_NETWORK.";
    wording.cannotOpen = "cannot be opened";
    wording.fillAgain = "commission the nodes again";
    wording.lockWait = std::to_string(NetworkStore::kBusyTimeoutMs / 1000) + " s";
    wording.tables = "tables";
    wording.otherFailure = [](const std::string& store, int, const std::string& message, int systemError) {
        return store + ": " + message + (systemError ? std::string(": ") + std::strerror(systemError) : std::string()) +
            ".";
    };
    return made;
}

const std::shared_ptr<const SqliteFileWording>& Wording()
{
    static const std::shared_ptr<const SqliteFileWording> wording = NetworkWording();
    return wording;
}

bool ValidAddress(int subnet, int node) { return subnet >= 1 && subnet <= 255 && node >= 1 && node <= 127; }

// A number of the store as an int to check; one far out of range becomes 0, which no address has.
int StoredNumber(std::int64_t number) { return number >= 0 && number <= 0xFFFF ? static_cast<int>(number) : 0; }

std::string StoredAddressText(std::int64_t subnet, std::int64_t node)
{
    return "subnet " + std::to_string(subnet) + " node " + std::to_string(node) +
        " (subnets run from 1 to 255, nodes from 1 to 127)";
}

std::string BadAddress(int subnet, int node)
{
    return AddressText(subnet, node) + " is not a node address: subnets run from 1 to 255, nodes from 1 to 127.";
}

std::string HostAddressProblem(const HostLonAddress& address)
{
    if (!ValidAddress(address.subnet, address.node))
        return BadAddress(address.subnet, address.node);
    if (!address.SendingIp())
        return "the domain " + Hex(address.domain.Id()) +
            " derives no IP address for the host; give the address it sends from (--ip).";
    return {};
}

std::string TransactionSettingsProblem()
{
    return "the transmit timer runs from " + std::to_string(lon::kShortestTransmitTimer.count()) + " to " +
        std::to_string(lon::kLongestTransmitTimer.count()) + " ms, the retries from 0 to " +
        std::to_string(lon::kMostRetries) + ".";
}

// A change the store's rules refuse, for the reason why.
Unexpected Refusal(std::string why) { return Unexpected{std::move(why), ErrorKind::Refused}; }

std::string NoNodeNamed(const std::string& name, const std::string& where)
{
    return "no node is named " + Quoted(name) + " in " + where;
}

// What is wrong with a node's record itself, before the store is asked about it.
std::string NewNodeProblem(const CommissionedNode& node)
{
    std::string why = NodeNameProblem(node.name);
    if (why.empty() && !ValidAddress(node.subnet, node.node))
        why = BadAddress(node.subnet, node.node);
    return why;
}

} // namespace

// SQLite removes a write-ahead log when the last connection closes; opening the store makes one.
bool NetworkStore::ClosedCleanly(const std::string& path)
{
    std::error_code error;
    return !std::filesystem::exists(path + "-wal", error) && !error;
}

Expected<std::unique_ptr<NetworkStore>> NetworkStore::Open(const std::string& path)
{
    const bool closedCleanly = ClosedCleanly(path);
    SqliteDatabase db = TRY(OpenSqliteFile(path, kNetworkFormat, Wording(), kBusyTimeoutMs));
    return std::unique_ptr<NetworkStore>(new NetworkStore(std::move(db), closedCleanly));
}

Expected<std::unique_ptr<NetworkStore>> NetworkStore::OpenWithoutCreating(const std::string& path)
{
    const bool closedCleanly = ClosedCleanly(path);
    SqliteDatabase db = TRY(OpenSqliteFileWithoutCreating(path, kNetworkFormat, Wording(), kBusyTimeoutMs));
    return std::unique_ptr<NetworkStore>(new NetworkStore(std::move(db), closedCleanly));
}

// Write-ahead logging: a commit syncs one file once, where a rollback journal syncs several
// files several times (about 2 ms a commit here instead of 18), and readers do not wait for a
// writer. A store that cannot be written keeps its journal as it is.
NetworkStore::NetworkStore(SqliteDatabase db, bool indexesTrusted)
    : m_db(std::move(db)), m_indexesTrusted(indexesTrusted)
{
    if (Writable())
        sqlite3_exec(m_db.Handle(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
}

NetworkStore::~NetworkStore() = default;

template <class Body>
auto NetworkStore::Run(bool write, Body&& body) -> std::invoke_result_t<Body>
{
    std::lock_guard turn(m_turn);
    return m_db.Transaction(write, body);
}

template <class Body>
void NetworkStore::RunUnsynced(Body&& body)
{
    std::lock_guard turn(m_turn);
    sqlite3_exec(m_db.Handle(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    m_db.Transaction(true, body);
    sqlite3_exec(m_db.Handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

bool NetworkStore::Writable() const { return m_db.Writable(); }

HostLonAddress NetworkStore::ReadHostAddress()
{
    SqliteStatement row(m_db.Handle(), "SELECT domain, subnet, node, ip FROM host WHERE id = 1");
    if (!row.Step())
        throw SqliteError(SQLITE_CORRUPT, "the host's address is missing");
    HostLonAddress address;
    const auto domain = lon::Domain::Parse(row.ColumnText(0));
    const std::string ip = row.ColumnText(3);
    if (!domain || (!ip.empty() && !lon::Ipv4::Parse(ip)))
        throw SqliteError(SQLITE_CORRUPT, "the host's address is damaged");
    address.domain = *domain;
    address.subnet = StoredNumber(row.ColumnInt(1));
    address.node = StoredNumber(row.ColumnInt(2));
    if (!ValidAddress(address.subnet, address.node))
        throw SqliteError(SQLITE_CORRUPT,
                          "the host's address is " + StoredAddressText(row.ColumnInt(1), row.ColumnInt(2)) +
                              ", not a node address");
    if (!ip.empty())
        address.ip = lon::Ipv4::Parse(ip);
    address.key = ReadDomainKey();
    address.transactions = ReadTransactionSettings();
    return address;
}

// Stored as whole numbers in meta; a store without them has the defaults.
lon::TransactionSettings NetworkStore::ReadTransactionSettings()
{
    lon::TransactionSettings settings;
    if (const auto timer = ReadMetaNumber("transmit_timer_ms"))
        settings.transmitTimer = lon::Milliseconds{*timer};
    if (const auto retries = ReadMetaNumber("retries"))
        settings.retries = static_cast<int>(*retries);
    if (!settings.Valid())
        throw SqliteError(SQLITE_CORRUPT, "the transmit timer or retry count is damaged");
    return settings;
}

std::optional<long long> NetworkStore::ReadMetaNumber(const char* name)
{
    SqliteStatement row(m_db.Handle(), "SELECT value FROM meta WHERE name = ?1");
    row.Bind(1, std::string(name));
    if (!row.Step())
        return std::nullopt;
    const std::string text = row.ColumnText(0);
    long long value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size())
        throw SqliteError(SQLITE_CORRUPT, std::string("the setting '") + name + "' is damaged");
    return value;
}

Expected<void> NetworkStore::SetTransactionSettings(const lon::TransactionSettings& settings)
{
    if (!settings.Valid())
        return Refusal(TransactionSettingsProblem());
    return Run(true, [&]() -> Expected<void> {
        const char* sql = "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)";
        SqliteStatement(m_db.Handle(), sql)
            .Bind(1, std::string("transmit_timer_ms"))
            .Bind(2, std::to_string(settings.transmitTimer.count()))
            .Step();
        SqliteStatement(m_db.Handle(), sql)
            .Bind(1, std::string("retries"))
            .Bind(2, std::to_string(settings.retries))
            .Step();
        return {};
    });
}

std::optional<lon::AuthKey> NetworkStore::ReadDomainKey()
{
    SqliteStatement row(m_db.Handle(), "SELECT value FROM meta WHERE name = 'domain_key'");
    if (!row.Step())
        return std::nullopt;
    const auto key = lon::AuthKey::Parse(row.ColumnText(0));
    if (!key)
        throw SqliteError(SQLITE_CORRUPT, "the domain's key is damaged");
    return key;
}

Expected<void> NetworkStore::SetDomainKey(const lon::AuthKey& key)
{
    if (const std::string why = StoreOpenToOthers(m_db.Path()); !why.empty())
        return Refusal("a key in the network store " + m_db.Path() + " would not be yours alone: " + why);
    return Run(true, [&]() -> Expected<void> {
        SqliteStatement(m_db.Handle(), "INSERT OR REPLACE INTO meta(name, value) VALUES('domain_key', ?1)")
            .Bind(1, Hex(key.bytes))
            .Step();
        return {};
    });
}

std::vector<CommissionedNode> NetworkStore::ReadNodes(const char* where, const std::vector<std::string>& parameters)
{
    const std::string sql = std::string("SELECT name, neuron_id, program_id, subnet, node FROM nodes ") + where;
    SqliteStatement rows(m_db.Handle(), sql.c_str());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        rows.Bind(static_cast<int>(i + 1), parameters[i]);
    std::vector<CommissionedNode> nodes;
    while (rows.Step()) {
        CommissionedNode node;
        node.name = rows.ColumnText(0);
        const auto neuronId = lon::NeuronId::Parse(rows.ColumnView(1));
        const auto programId = lon::ProgramId::Parse(rows.ColumnView(2));
        if (!neuronId || !programId)
            throw SqliteError(SQLITE_CORRUPT, "the record of the node '" + node.name + "' is damaged");
        node.neuronId = *neuronId;
        node.programId = *programId;
        node.subnet = StoredNumber(rows.ColumnInt(3));
        node.node = StoredNumber(rows.ColumnInt(4));
        if (!ValidAddress(node.subnet, node.node))
            throw SqliteError(SQLITE_CORRUPT,
                              "the node '" + node.name + "' is recorded at " +
                                  StoredAddressText(rows.ColumnInt(3), rows.ColumnInt(4)) + ", not a node address");
        nodes.push_back(std::move(node));
    }
    SortNaturally(nodes, [](const CommissionedNode& node) -> const std::string& { return node.name; });
    ReadStates(nodes);
    return nodes;
}

void NetworkStore::ReadStates(std::vector<CommissionedNode>& nodes)
{
    if (nodes.empty())
        return;
    SqliteStatement rows(m_db.Handle(), "SELECT neuron_id FROM node_states WHERE state = ?1");
    rows.Bind(1, std::string(kUnconfirmed));
    while (rows.Step()) {
        const std::string neuronId = rows.ColumnText(0);
        for (CommissionedNode& node : nodes)
            if (Hex(node.neuronId.bytes) == neuronId)
                node.state = CommissionState::Unconfirmed;
    }
}

void NetworkStore::WriteState(const CommissionedNode& node)
{
    const std::string neuronId = Hex(node.neuronId.bytes);
    if (node.state == CommissionState::Commissioned) {
        SqliteStatement(m_db.Handle(), "DELETE FROM node_states WHERE neuron_id = ?1").Bind(1, neuronId).Step();
        return;
    }
    SqliteStatement(m_db.Handle(), "INSERT OR REPLACE INTO node_states(neuron_id, state) VALUES(?1, ?2)")
        .Bind(1, neuronId)
        .Bind(2, std::string(kUnconfirmed))
        .Step();
}

Expected<HostLonAddress> NetworkStore::HostAddress()
{
    return Run(false, [&]() -> Expected<HostLonAddress> { return ReadHostAddress(); });
}

Expected<void> NetworkStore::SetHostAddress(const HostLonAddress& address)
{
    if (const std::string why = HostAddressProblem(address); !why.empty())
        return Refusal(why);
    return Run(true, [&]() -> Expected<void> {
        const HostLonAddress current = ReadHostAddress();
        const auto nodes = ReadNodes("");
        if (address.domain != current.domain && !nodes.empty())
            return Refusal(std::to_string(nodes.size()) + " commissioned node(s) are on the domain " +
                           Hex(current.domain.Id()) + "; remove them with 'zr3-host lon forget NAME' first.");
        for (const CommissionedNode& node : nodes)
            if (node.subnet == address.subnet && node.node == address.node)
                return Refusal(AddressText(address.subnet, address.node) + " is already used by " + Quoted(node.name) +
                               ".");
        SqliteStatement(m_db.Handle(), "UPDATE host SET domain = ?1, subnet = ?2, node = ?3, ip = ?4 WHERE id = 1")
            .Bind(1, Hex(address.domain.Id()))
            .Bind(2, std::int64_t{address.subnet})
            .Bind(3, std::int64_t{address.node})
            .Bind(4, address.ip ? address.ip->Text() : std::string())
            .Step();
        return {};
    });
}

void NetworkStore::ThrowOnDamagedIndexes()
{
    SqliteStatement check(m_db.Handle(), "PRAGMA integrity_check(nodes)");
    if (check.Step() && check.ColumnText(0) != "ok") {
        m_indexesTrusted = false;
        throw SqliteError(SQLITE_CORRUPT,
                          "the index of the nodes does not match their records: " + check.ColumnText(0));
    }
    m_indexesTrusted = true;
}

Expected<void> NetworkStore::CheckNodeIndexes()
{
    return Run(false, [&]() -> Expected<void> {
        ThrowOnDamagedIndexes();
        return {};
    });
}

Expected<std::vector<CommissionedNode>> NetworkStore::Nodes()
{
    return Run(false, [&]() -> Expected<std::vector<CommissionedNode>> {
        if (!m_indexesTrusted)
            ThrowOnDamagedIndexes();
        return ReadNodes("");
    });
}

Expected<std::optional<CommissionedNode>> NetworkStore::FindNodeByNeuronId(const lon::NeuronId& neuronId)
{
    return Run(false, [&]() -> Expected<std::optional<CommissionedNode>> {
        auto found = ReadNodes("WHERE neuron_id = ?1", {Hex(neuronId.bytes)});
        if (found.empty())
            return std::optional<CommissionedNode>();
        return std::optional(std::move(found.front()));
    });
}

Expected<std::optional<CommissionedNode>> NetworkStore::FindNode(const std::string& name)
{
    if (name.empty())
        return std::optional<CommissionedNode>();
    return Run(false, [&]() -> Expected<std::optional<CommissionedNode>> {
        auto found = ReadNodes("WHERE name = ?1", {name});
        if (!found.empty())
            return std::optional(std::move(found.front()));
        ThrowOnDamagedIndexes(); // the name's index may be what hides it
        return std::optional<CommissionedNode>();
    });
}

Expected<CommissionedNode> NetworkStore::NamedNode(const std::string& name)
{
    const std::optional<CommissionedNode> node = TRY(FindNode(name));
    if (!node)
        return Unexpected{NoNodeNamed(name, "the network store " + m_db.Path()) +
                              ". 'zr3-host nodes' lists the commissioned nodes; 'zr3-host lon commission' adds one.",
                          ErrorKind::NotFound};
    return *node;
}

std::string NetworkStore::NewNodeConflict(const CommissionedNode& node)
{
    const HostLonAddress host = ReadHostAddress();
    if (node.subnet == host.subnet && node.node == host.node)
        return AddressText(node.subnet, node.node) + " is the host's own address.";
    const std::string neuronId = Hex(node.neuronId.bytes);
    // Only the nodes that share the name (in any case), the Neuron ID or the address.
    const auto others = ReadNodes("WHERE name = ?1 OR neuron_id = ?2 OR (subnet = ?3 AND node = ?4)",
                                  {node.name, neuronId, std::to_string(node.subnet), std::to_string(node.node)});
    for (const CommissionedNode& other : others) {
        const bool sameName = sqlite3_stricmp(other.name.c_str(), node.name.c_str()) == 0;
        const bool sameNeuronId = other.neuronId == node.neuronId;
        if (sameName && !sameNeuronId)
            return "the name " + Quoted(other.name) + " is already used by the node with Neuron ID " +
                Hex(other.neuronId.bytes) + ".";
        const bool unconfirmed = other.state == CommissionState::Unconfirmed;
        if (sameNeuronId && !sameName && unconfirmed)
            return "the node with Neuron ID " + neuronId + " is recorded as " + Quoted(other.name) +
                " with its commissioning unconfirmed; commission it again under that name to finish it.";
        if (sameNeuronId && !sameName)
            return "the node with Neuron ID " + neuronId + " is already commissioned as " + Quoted(other.name) + ".";
        if (!sameNeuronId && other.subnet == node.subnet && other.node == node.node)
            return AddressText(node.subnet, node.node) + " is already used by " + Quoted(other.name) +
                (unconfirmed ? " (kept for it while its commissioning is unconfirmed)." : ".");
    }
    return {};
}

Expected<void> NetworkStore::CheckOrAddNode(const CommissionedNode& node, bool record)
{
    if (const std::string why = NewNodeProblem(node); !why.empty())
        return Refusal(why);
    return Run(record, [&]() -> Expected<void> {
        if (const std::string why = NewNodeConflict(node); !why.empty())
            return Refusal(why);
        if (record)
            RecordNode(node);
        return {};
    });
}

Expected<void> NetworkStore::CheckNewNode(const CommissionedNode& node) { return CheckOrAddNode(node, false); }

Expected<void> NetworkStore::AddNode(const CommissionedNode& node) { return CheckOrAddNode(node, true); }

Expected<CommissionedNode> NetworkStore::AddNodeAtFreeAddress(const CommissionedNode& node, int lastSubnet,
                                                              const TakenAddresses& alsoTaken)
{
    if (const std::string why = NewNodeProblem(node); !why.empty())
        return Refusal(why);
    return Run(true, [&]() -> Expected<CommissionedNode> {
        CommissionedNode chosen = node;
        if (HeldByAnother(chosen.subnet, chosen.node, chosen.neuronId)) {
            const FreeAddress free = ReadFreeAddress(chosen.subnet, lastSubnet, alsoTaken);
            if (free.node == 0)
                return Refusal("no node number is free any more on " +
                               (lastSubnet > chosen.subnet
                                    ? "subnets " + std::to_string(chosen.subnet) + " to " + std::to_string(lastSubnet)
                                    : "subnet " + std::to_string(chosen.subnet)) +
                               ".");
            chosen.subnet = free.subnet;
            chosen.node = free.node;
        }
        if (const std::string why = NewNodeConflict(chosen); !why.empty())
            return Refusal(why);
        RecordNode(chosen);
        return chosen;
    });
}

void NetworkStore::RecordNode(const CommissionedNode& node)
{
    SqliteStatement(m_db.Handle(), "DELETE FROM nodes WHERE neuron_id = ?1").Bind(1, Hex(node.neuronId.bytes)).Step();
    SqliteStatement(m_db.Handle(), "DELETE FROM nv_configs WHERE neuron_id = ?1")
        .Bind(1, Hex(node.neuronId.bytes))
        .Step();
    SqliteStatement(m_db.Handle(),
                    "INSERT INTO nodes(name, neuron_id, program_id, subnet, node) VALUES(?1, ?2, ?3, ?4, ?5)")
        .Bind(1, node.name)
        .Bind(2, Hex(node.neuronId.bytes))
        .Bind(3, Hex(node.programId.bytes))
        .Bind(4, std::int64_t{node.subnet})
        .Bind(5, std::int64_t{node.node})
        .Step();
    WriteState(node);
}

Expected<void> NetworkStore::RemoveNode(const std::string& name)
{
    return Run(true, [&]() -> Expected<void> {
        SqliteStatement(m_db.Handle(),
                        "DELETE FROM node_states WHERE neuron_id IN (SELECT neuron_id FROM nodes WHERE name = ?1)")
            .Bind(1, name)
            .Step();
        SqliteStatement(m_db.Handle(),
                        "DELETE FROM nv_configs WHERE neuron_id IN (SELECT neuron_id FROM nodes WHERE name = ?1)")
            .Bind(1, name)
            .Step();
        SqliteStatement(m_db.Handle(), "DELETE FROM nodes WHERE name = ?1").Bind(1, name).Step();
        if (sqlite3_changes(m_db.Handle()) > 0)
            return {};
        return Unexpected{NoNodeNamed(name, m_db.Path()) + ".", ErrorKind::NotFound};
    });
}

Expected<int> NetworkStore::NextFreeNode(int subnet, const std::set<int>& alsoTaken)
{
    return Run(false, [&]() -> Expected<int> { return ReadFreeNode(subnet, alsoTaken); });
}

Expected<NetworkStore::FreeAddress> NetworkStore::NextFreeAddress(int firstSubnet, int lastSubnet,
                                                                  const TakenAddresses& alsoTaken)
{
    return Run(false, [&]() -> Expected<FreeAddress> { return ReadFreeAddress(firstSubnet, lastSubnet, alsoTaken); });
}

int NetworkStore::ReadFreeNode(int subnet, const std::set<int>& alsoTaken)
{
    std::vector<bool> taken(128, false);
    const HostLonAddress host = ReadHostAddress();
    if (host.subnet == subnet)
        taken[host.node & 0x7F] = true;
    SqliteStatement nodes(m_db.Handle(), "SELECT node FROM nodes WHERE subnet = ?1");
    nodes.Bind(1, std::int64_t{subnet});
    while (nodes.Step())
        if (const std::int64_t node = nodes.ColumnInt(0); node >= 1 && node <= 127)
            taken[node] = true;
    for (int n = 1; n <= 127; ++n)
        if (!taken[n] && !alsoTaken.contains(n))
            return n;
    return 0;
}

NetworkStore::FreeAddress NetworkStore::ReadFreeAddress(int firstSubnet, int lastSubnet,
                                                        const TakenAddresses& alsoTaken)
{
    static const std::set<int> none;
    for (int subnet = firstSubnet; subnet <= lastSubnet; ++subnet) {
        const auto taken = alsoTaken.find(subnet);
        if (const int node = ReadFreeNode(subnet, taken == alsoTaken.end() ? none : taken->second); node != 0)
            return {subnet, node};
    }
    return {firstSubnet, 0};
}

bool NetworkStore::HeldByAnother(int subnet, int node, const lon::NeuronId& neuronId)
{
    const HostLonAddress host = ReadHostAddress();
    if (host.subnet == subnet && host.node == node)
        return true;
    return SqliteStatement(m_db.Handle(), "SELECT 1 FROM nodes WHERE subnet = ?1 AND node = ?2 AND neuron_id != ?3")
        .Bind(1, std::int64_t{subnet})
        .Bind(2, std::int64_t{node})
        .Bind(3, Hex(neuronId.bytes))
        .Step();
}

std::optional<lon::NvConfig> NetworkStore::RecallNvConfig(std::uint8_t subnet, std::uint8_t node, int index)
{
    using Recalled = std::optional<lon::NvConfig>;
    const Expected<Recalled> config = Run(false, [&]() -> Expected<Recalled> {
        SqliteStatement row(m_db.Handle(),
                            "SELECT c.priority, c.output, c.selector, c.last_byte FROM nv_configs c "
                            "JOIN nodes n ON n.neuron_id = c.neuron_id "
                            "WHERE n.subnet = ?1 AND n.node = ?2 AND c.nv_index = ?3");
        row.Bind(1, std::int64_t{subnet}).Bind(2, std::int64_t{node}).Bind(3, std::int64_t{index});
        if (!row.Step())
            return Recalled();
        const std::int64_t selector = row.ColumnInt(2);
        const std::int64_t lastByte = row.ColumnInt(3);
        if (selector < 0 || selector > 0x3FFF || lastByte < 0 || lastByte > 0xFF)
            return Recalled(); // damaged: the node is asked instead
        return Recalled(lon::NvConfig{row.ColumnInt(0) != 0, row.ColumnInt(1) != 0,
                                      static_cast<std::uint16_t>(selector), static_cast<std::uint8_t>(lastByte)});
    });
    return config ? *config : std::nullopt;
}

void NetworkStore::KeepNvConfig(std::uint8_t subnet, std::uint8_t node, int index, const lon::NvConfig& config)
{
    if (!Writable())
        return;
    RunUnsynced([&]() -> Expected<void> {
        SqliteStatement(m_db.Handle(),
                        "INSERT OR REPLACE INTO nv_configs"
                        "(neuron_id, nv_index, priority, output, selector, last_byte) "
                        "SELECT neuron_id, ?3, ?4, ?5, ?6, ?7 FROM nodes WHERE subnet = ?1 AND node = ?2")
            .Bind(1, std::int64_t{subnet})
            .Bind(2, std::int64_t{node})
            .Bind(3, std::int64_t{index})
            .Bind(4, std::int64_t{config.priority})
            .Bind(5, std::int64_t{config.output})
            .Bind(6, std::int64_t{config.selector})
            .Bind(7, std::int64_t{config.lastByte})
            .Step();
        return {};
    });
}

void NetworkStore::ForgetNvConfig(std::uint8_t subnet, std::uint8_t node, int index)
{
    if (!Writable())
        return;
    RunUnsynced([&]() -> Expected<void> {
        SqliteStatement(m_db.Handle(),
                        "DELETE FROM nv_configs WHERE nv_index = ?3 AND neuron_id IN "
                        "(SELECT neuron_id FROM nodes WHERE subnet = ?1 AND node = ?2)")
            .Bind(1, std::int64_t{subnet})
            .Bind(2, std::int64_t{node})
            .Bind(3, std::int64_t{index})
            .Step();
        return {};
    });
}
