#include "host/lon/NetworkStore.h"

#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

const char* const kWhatToDo =
    "Move it away, or name another network store with --network PATH or ZR3_NETWORK; the file was left unchanged.";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string AddressText(int subnet, int node)
{
    return "subnet " + std::to_string(subnet) + " node " + std::to_string(node);
}

const char* const kOtherFile = "name another network store with --network PATH or ZR3_NETWORK";

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool IsPermissionError(int systemError)
{
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

// What a failed SQLite call means for the user of the store at path, and what to do.
std::string FailureText(const std::string& path, int code, const std::string& message, int systemError)
{
    const std::string store = "The network store " + Quoted(path);
    const std::string because =
        message + (systemError ? std::string(": ") + std::strerror(systemError) : std::string());
    const std::string folderNotWritable = store + " cannot be changed: its folder " + Quoted(FolderOf(path)) +
        " is not writable, and a change needs a journal file beside it. "
        "Make the folder writable, or " +
        kOtherFile + ".";
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return store + " is locked by another process, which held it for longer than " +
            std::to_string(NetworkStore::kBusyTimeoutMs / 1000) + " s. Try again once that process has finished.";
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY || IsPermissionError(systemError))
            return folderNotWritable;
        return store + " cannot be changed: the file is read-only (" + message + "). Check its permissions, or " +
            kOtherFile + ".";
    case SQLITE_CANTOPEN:
        if (IsPermissionError(systemError))
            return folderNotWritable;
        return store + " cannot be opened (" + because + "). Check the file and its folder, or " + kOtherFile + ".";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
        return store + " is damaged (" + message + "). Move it away and commission the nodes again, or " + kOtherFile +
            ".";
    case SQLITE_FULL: return store + " cannot be changed: the disk is full. Free some space and try again.";
    default: return store + ": " + because + ".";
    }
}

// Creates the folders of path that are missing, each with mode 0700.
bool CreateFolders(const std::string& path, std::string& error)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "Cannot create the folder " + Quoted(folder) + " for the network store " + Quoted(path) + ": " +
                std::strerror(errno) + ".";
            return false;
        }
    }
    return true;
}

// Makes sure path names a file this process may read and write, creating an empty one (mode
// 0600) when it is missing.
bool PrepareFile(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "No network store: set HOME, or name one with --network PATH or ZR3_NETWORK.";
        return false;
    }
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!CreateFolders(path, error))
            return false;
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) // another process created it just now
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        error = "Cannot open the network store " + Quoted(path) + ": " + std::strerror(errno) +
            ". Check the file's permissions, or name another one with --network PATH or ZR3_NETWORK.";
        return false;
    }
    close(fd);
    return true;
}

std::string Hex(lon::ByteView bytes) { return lon::PlainHex(bytes); }

bool ValidAddress(int subnet, int node) { return subnet >= 1 && subnet <= 255 && node >= 1 && node <= 127; }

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

std::string NameProblem(const std::string& name)
{
    if (name.empty())
        return "a node needs a name.";
    if (name.size() > NetworkStore::kMaxNameLength)
        return "the name " + Quoted(name) + " is longer than " + std::to_string(NetworkStore::kMaxNameLength) +
            " bytes.";
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return "a node name cannot hold control characters.";
    return {};
}

} // namespace

std::unique_ptr<NetworkStore> NetworkStore::Open(const std::string& path, std::string& error)
{
    if (!PrepareFile(path, error))
        return nullptr;
    // An absolute path never starts with "file:", so SQLite cannot take it for a URI: the store
    // is always the file the path names.
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(absolute.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<NetworkStore> store(new NetworkStore(path, db));
    if (result != SQLITE_OK) {
        error = FailureText(path, result, sqlite3_errstr(result), db ? sqlite3_system_errno(db) : 0);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // The file may come from anywhere: its schema gets no trust beyond plain tables.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    error = store->VerifyOrInitialise();
    if (!error.empty())
        return nullptr;
    return store;
}

NetworkStore::NetworkStore(std::string path, sqlite3* db) : m_path(std::move(path)), m_db(db) {}

NetworkStore::~NetworkStore() { sqlite3_close(m_db); }

// The check runs as a reader, so a file that is not ours is never written. Only a file with no
// pages at all gets the schema; a writer looks again, as another process may have been first.
std::string NetworkStore::VerifyOrInitialise()
{
    Content content = Content::Empty;
    std::string format;
    Outcome outcome = Run(false, [&] {
        content = Inspect(format);
        return Outcome::Done;
    });
    if (outcome == Outcome::Done && content == Content::Empty)
        outcome = Run(true, [&] {
            content = Inspect(format);
            if (content == Content::Empty || content == Content::NoTables) {
                CreateSchema();
                content = Content::Ours;
            }
            return Outcome::Done;
        });
    if (outcome != Outcome::Done) {
        if ((m_lastSqliteCode & 0xFF) == SQLITE_NOTADB)
            return "The file " + Quoted(m_path) + " is not a network store: it is not an SQLite database. " + kWhatToDo;
        return m_lastError;
    }
    switch (content) {
    case Content::Ours: return {};
    case Content::Damaged:
        return "The network store " + Quoted(m_path) +
            " is damaged: it has the network store's format marker, but its tables are missing. " + kWhatToDo;
    case Content::OtherFormat:
        if (format.rfind(kFormatFamily, 0) == 0)
            return "The file " + Quoted(m_path) + " is a network store of the format \"" + format +
                "\", which this program does not know (it knows \"" + kFormat + "\"). " + kWhatToDo;
        return "The file " + Quoted(m_path) + " is not a network store: it holds \"" + format + "\" data. " + kWhatToDo;
    default:
        return "The file " + Quoted(m_path) +
            " is not a network store: it is an SQLite database without the network store's format marker. " + kWhatToDo;
    }
}

NetworkStore::Content NetworkStore::Inspect(std::string& format)
{
    SqliteStatement meta(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
    if (meta.Step()) {
        SqliteStatement marker(m_db, "SELECT value FROM meta WHERE name = 'format'");
        if (!marker.Step())
            return Content::Foreign;
        format = marker.ColumnText(0);
        if (format != kFormat)
            return Content::OtherFormat;
        SqliteStatement tables(m_db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('host', 'nodes')");
        return tables.Step() && tables.ColumnInt(0) == 2 ? Content::Ours : Content::Damaged;
    }
    SqliteStatement objects(m_db, "SELECT count(*) FROM sqlite_master");
    if (objects.Step() && objects.ColumnInt(0) > 0)
        return Content::Foreign;
    SqliteStatement pages(m_db, "PRAGMA page_count");
    return pages.Step() && pages.ColumnInt(0) > 0 ? Content::NoTables : Content::Empty;
}

void NetworkStore::CreateSchema()
{
    SqliteStatement::Execute(m_db, kSchema);
    SqliteStatement(m_db, "INSERT INTO meta(name, value) VALUES('format', ?1)").Bind(1, std::string(kFormat)).Step();
    const HostLonAddress defaults;
    SqliteStatement(m_db, "INSERT INTO host(id, domain, subnet, node, ip) VALUES(1, ?1, ?2, ?3, ?4)")
        .Bind(1, Hex(defaults.domain.Id()))
        .Bind(2, std::int64_t{defaults.subnet})
        .Bind(3, std::int64_t{defaults.node})
        .Bind(4, std::string())
        .Step();
}

NetworkStore::Outcome NetworkStore::Run(bool write, const std::function<Outcome()>& body)
{
    Outcome outcome = Outcome::Failed;
    try {
        SqliteStatement::Execute(m_db, write ? "BEGIN IMMEDIATE" : "BEGIN");
        outcome = body();
        SqliteStatement::Execute(m_db, outcome == Outcome::Done ? "COMMIT" : "ROLLBACK");
        return outcome;
    } catch (const SqliteError& error) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_lastSqliteCode = error.Code();
        m_lastError = FailureText(m_path, error.Code(), error.what(), sqlite3_system_errno(m_db));
        return Outcome::Failed;
    }
}

HostLonAddress NetworkStore::ReadHostAddress()
{
    SqliteStatement row(m_db, "SELECT domain, subnet, node, ip FROM host WHERE id = 1");
    if (!row.Step())
        throw SqliteError(SQLITE_CORRUPT, "the host's address is missing");
    HostLonAddress address;
    const auto domain = lon::Domain::Parse(row.ColumnText(0));
    const std::string ip = row.ColumnText(3);
    if (!domain || (!ip.empty() && !lon::Ipv4::Parse(ip)))
        throw SqliteError(SQLITE_CORRUPT, "the host's address is damaged");
    address.domain = *domain;
    address.subnet = static_cast<int>(row.ColumnInt(1));
    address.node = static_cast<int>(row.ColumnInt(2));
    if (!ip.empty())
        address.ip = lon::Ipv4::Parse(ip);
    return address;
}

std::vector<CommissionedNode> NetworkStore::ReadNodes(const char* where, const std::string& parameter)
{
    const std::string sql =
        std::string("SELECT name, neuron_id, program_id, subnet, node FROM nodes ") + where + " ORDER BY name";
    SqliteStatement rows(m_db, sql.c_str());
    if (!parameter.empty())
        rows.Bind(1, parameter);
    std::vector<CommissionedNode> nodes;
    while (rows.Step()) {
        CommissionedNode node;
        node.name = rows.ColumnText(0);
        const auto neuronId = lon::NeuronId::Parse(rows.ColumnText(1));
        const auto programId = lon::ProgramId::Parse(rows.ColumnText(2));
        if (!neuronId || !programId)
            throw SqliteError(SQLITE_CORRUPT, "the record of the node '" + node.name + "' is damaged");
        node.neuronId = *neuronId;
        node.programId = *programId;
        node.subnet = static_cast<int>(rows.ColumnInt(3));
        node.node = static_cast<int>(rows.ColumnInt(4));
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::optional<HostLonAddress> NetworkStore::HostAddress()
{
    HostLonAddress address;
    if (Run(false, [&] {
            address = ReadHostAddress();
            return Outcome::Done;
        }) != Outcome::Done)
        return std::nullopt;
    return address;
}

NetworkStore::Outcome NetworkStore::SetHostAddress(const HostLonAddress& address, std::string& why)
{
    why = HostAddressProblem(address);
    if (!why.empty())
        return Outcome::Refused;
    return Run(true, [&] {
        const HostLonAddress current = ReadHostAddress();
        const auto nodes = ReadNodes("", "");
        if (address.domain != current.domain && !nodes.empty()) {
            why = std::to_string(nodes.size()) + " commissioned node(s) are on the domain " + Hex(current.domain.Id()) +
                "; remove them with 'zr3-host lon forget NAME' first.";
            return Outcome::Refused;
        }
        for (const CommissionedNode& node : nodes)
            if (node.subnet == address.subnet && node.node == address.node) {
                why = AddressText(address.subnet, address.node) + " is already used by " + Quoted(node.name) + ".";
                return Outcome::Refused;
            }
        SqliteStatement(m_db, "UPDATE host SET domain = ?1, subnet = ?2, node = ?3, ip = ?4 WHERE id = 1")
            .Bind(1, Hex(address.domain.Id()))
            .Bind(2, std::int64_t{address.subnet})
            .Bind(3, std::int64_t{address.node})
            .Bind(4, address.ip ? address.ip->Text() : std::string())
            .Step();
        return Outcome::Done;
    });
}

std::optional<std::vector<CommissionedNode>> NetworkStore::Nodes()
{
    std::vector<CommissionedNode> nodes;
    if (Run(false, [&] {
            nodes = ReadNodes("", "");
            return Outcome::Done;
        }) != Outcome::Done)
        return std::nullopt;
    return nodes;
}

bool NetworkStore::FindNode(const std::string& name, std::optional<CommissionedNode>& node)
{
    node.reset();
    if (name.empty())
        return true;
    return Run(false, [&] {
               auto found = ReadNodes("WHERE name = ?1", name);
               if (!found.empty())
                   node = found.front();
               return Outcome::Done;
           }) == Outcome::Done;
}

std::string NetworkStore::NewNodeConflict(const CommissionedNode& node)
{
    const HostLonAddress host = ReadHostAddress();
    if (node.subnet == host.subnet && node.node == host.node)
        return AddressText(node.subnet, node.node) + " is the host's own address.";
    const std::string neuronId = Hex(node.neuronId.bytes);
    for (const CommissionedNode& other : ReadNodes("", "")) {
        const bool sameName = sqlite3_stricmp(other.name.c_str(), node.name.c_str()) == 0;
        const bool sameNeuronId = other.neuronId == node.neuronId;
        if (sameName && !sameNeuronId)
            return "the name " + Quoted(other.name) + " is already used by the node with Neuron ID " +
                Hex(other.neuronId.bytes) + ".";
        if (sameNeuronId && !sameName)
            return "the node with Neuron ID " + neuronId + " is already commissioned as " + Quoted(other.name) + ".";
        if (!sameNeuronId && other.subnet == node.subnet && other.node == node.node)
            return AddressText(node.subnet, node.node) + " is already used by " + Quoted(other.name) + ".";
    }
    return {};
}

NetworkStore::Outcome NetworkStore::CheckNewNode(const CommissionedNode& node, std::string& why)
{
    why = NameProblem(node.name);
    if (why.empty() && !ValidAddress(node.subnet, node.node))
        why = BadAddress(node.subnet, node.node);
    if (!why.empty())
        return Outcome::Refused;
    return Run(false, [&] {
        why = NewNodeConflict(node);
        return why.empty() ? Outcome::Done : Outcome::Refused;
    });
}

NetworkStore::Outcome NetworkStore::AddNode(const CommissionedNode& node, std::string& why)
{
    why = NameProblem(node.name);
    if (why.empty() && !ValidAddress(node.subnet, node.node))
        why = BadAddress(node.subnet, node.node);
    if (!why.empty())
        return Outcome::Refused;
    return Run(true, [&] {
        why = NewNodeConflict(node);
        if (!why.empty())
            return Outcome::Refused;
        SqliteStatement(m_db, "DELETE FROM nodes WHERE neuron_id = ?1").Bind(1, Hex(node.neuronId.bytes)).Step();
        SqliteStatement(m_db, "INSERT INTO nodes(name, neuron_id, program_id, subnet, node) VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(1, node.name)
            .Bind(2, Hex(node.neuronId.bytes))
            .Bind(3, Hex(node.programId.bytes))
            .Bind(4, std::int64_t{node.subnet})
            .Bind(5, std::int64_t{node.node})
            .Step();
        return Outcome::Done;
    });
}

NetworkStore::Outcome NetworkStore::RemoveNode(const std::string& name, std::string& why)
{
    return Run(true, [&] {
        SqliteStatement(m_db, "DELETE FROM nodes WHERE name = ?1").Bind(1, name).Step();
        if (sqlite3_changes(m_db) > 0)
            return Outcome::Done;
        why = "no node is named " + Quoted(name) + " in " + m_path + ".";
        return Outcome::Refused;
    });
}

std::optional<int> NetworkStore::NextFreeNode(int subnet)
{
    int free = 0;
    if (Run(false, [&] {
            std::vector<bool> taken(128, false);
            const HostLonAddress host = ReadHostAddress();
            if (host.subnet == subnet)
                taken[host.node & 0x7F] = true;
            for (const CommissionedNode& node : ReadNodes("", ""))
                if (node.subnet == subnet && node.node >= 1 && node.node <= 127)
                    taken[node.node] = true;
            for (int n = 1; n <= 127 && free == 0; ++n)
                if (!taken[n])
                    free = n;
            return Outcome::Done;
        }) != Outcome::Done)
        return std::nullopt;
    return free;
}
