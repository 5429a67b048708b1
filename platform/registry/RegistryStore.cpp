/*
 * Keeps the key tree in two SQLite tables, one row per key with its parent's id and one row per
 * value. An operation splits its path into names, then Run opens a transaction and the body walks
 * the names down from the root row. The body's result decides between commit and rollback, and a
 * thrown SqliteError becomes an error code plus a stored message. Transactions nest by a depth
 * counter: the outermost level is a real transaction and inner levels are savepoints, which lets
 * the same operations run alone or inside a group.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteFile.h"
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

// Must match the row the schema inserts for the root. That row's parent is 0, so it is not found
// as a child of the root or of itself.
constexpr std::int64_t kRootId = 1;
constexpr const char* kFormat = "zr3-registry 1";
constexpr const char* kRootName = "HKEY_CLASSES_ROOT";
constexpr std::uint32_t kApplicationId = 0x7A523352; // "zR3R"

// NOCASE together with UNIQUE and the primary key makes "Foo" and "foo" the same key or value. No
// foreign key ties values to keys, so code that deletes a key must delete its values too. The id
// is SQLite's rowid, which EnsureKey relies on.
const char* const kSchema = R"(
CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE registry_keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE(parent, name));
CREATE TABLE registry_values(
    key INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    data TEXT NOT NULL,
    PRIMARY KEY(key, name));
INSERT INTO registry_keys(id, parent, name) VALUES(1, 0, '');
)";

// Splits "A\B\C" into its key names. Fails on empty names, except that "" is the root.
bool SplitKeyPath(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    if (path.empty())
        return true;
    // The limit is on the whole path in bytes, separators included, and is tested before any
    // splitting.
    if (path.size() > RegistryStore::kMaxKeyPathLength)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        names.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Refuses a leading, trailing or doubled backslash: "A\" splits into "A" and "". The names
        // found so far stay in the vector, so callers must not use it after a failure.
        if (names.back().empty())
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Folds only A to Z, as SQLite's NOCASE does, so sorting here agrees with the tables on which
// names are equal. Bytes of non-ASCII characters stay as they are, whatever the locale.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) { return Lowered(a) < Lowered(b); }

// Backslash and quote take a backslash; a line feed, a carriage return and a NUL, which would
// break the listing's lines, are written \n, \r and \0.
std::string Escaped(const std::string& text, bool inQuotes)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Only quoted strings double their backslashes; section headers pass false. In quotes, a\b
        // becomes a\\b.
        if (inQuotes && (c == '\\' || c == '"'))
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

std::string RegeditQuoted(const std::string& text) { return "\"" + Escaped(text, true) + "\""; }

int g_lockWaitMs = RegistryStore::kBusyTimeoutMs;

// Whole seconds are shown as such: 10000 gives "10 s", 1500 gives "1500 ms".
std::string WaitText(int ms) { return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"; }

std::string SystemReason(int systemError)
{
    return systemError ? std::string(": ") + std::strerror(systemError) : std::string();
}

// The registry's files since they have had versions are of version 1, which brought no tables.
const SqliteFileFormat kRegistryFormat{kFormat, nullptr, kApplicationId, {"registry_keys", "registry_values"}, kSchema,
                                       nullptr, {{}}};

// How the messages about a registry read; otherFile tells the user how to use another file.
std::shared_ptr<const SqliteFileWording> Wording(const char* otherFile)
{
    auto made = std::make_shared<SqliteFileWording>();
    SqliteFileWording& wording = *made;
    wording.noun = "registry";
    wording.otherFile = otherFile ? otherFile : "name another registry file";
    wording.otherOnOpen = wording.otherFile;
    wording.noPath = "No registry file was named.";
    wording.cannotOpen = "cannot be opened or its journal file cannot be created";
    wording.fillAgain = "register the plug-ins again";
    // The text is made when the store is opened, from the same g_lockWaitMs that is passed to the
    // open call, so the message names the wait in force for that store.
    wording.lockWait = "the wait of " + WaitText(g_lockWaitMs);
    wording.tables = "tables of keys and values";
    wording.otherFailure = [](const std::string& registry, int code, const std::string& message, int systemError) {
        // SQLite's extended codes carry the primary code in their low byte: SQLITE_IOERR_READ is
        // 266, and 266 & 0xFF is 10, SQLITE_IOERR.
        if ((code & 0xFF) == SQLITE_IOERR)
            return registry + " could not be read or written (" + message + SystemReason(systemError) + ").";
        return registry + ": " + message + ".";
    };
    return made;
}

LONG ErrorCodeFor(int sqliteCode)
{
    // Reduced to the primary code first, so that variants such as SQLITE_BUSY_SNAPSHOT (517, low
    // byte 5) still count as busy. Whatever is not a lock or a permission, a full disk included,
    // becomes ERROR_BADDB.
    switch (sqliteCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM: return ERROR_ACCESS_DENIED;
    default: return ERROR_BADDB;
    }
}

} // namespace

Expected<std::unique_ptr<RegistryStore>> RegistryStore::Open(const std::string& path, const char* otherFile)
{
    return Opened(OpenSqliteFile(path, kRegistryFormat, Wording(otherFile), g_lockWaitMs));
}

Expected<std::unique_ptr<RegistryStore>> RegistryStore::OpenReadOnly(const std::string& path, const char* otherFile)
{
    return Opened(OpenSqliteFileReadOnly(path, kRegistryFormat, Wording(otherFile), g_lockWaitMs));
}

Expected<std::unique_ptr<RegistryStore>> RegistryStore::OpenWithoutCreating(const std::string& path,
                                                                            const char* otherFile)
{
    if (!HoldsNoStore(path))
        return OpenReadOnly(path, otherFile);
    auto db = OpenEmptySqliteStore(path, kRegistryFormat, Wording(otherFile));
    // As read-only as a file opened for reading: every write fails with ERROR_ACCESS_DENIED.
    if (db)
        sqlite3_exec(db->Handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    // A failed open also comes through here; Opened passes its message on.
    return Opened(std::move(db));
}

Expected<std::unique_ptr<RegistryStore>> RegistryStore::Opened(Expected<SqliteDatabase> db)
{
    if (!db)
        return db.Failure();
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<RegistryStore>(new RegistryStore(std::move(*db)));
}

RegistryStore::RegistryStore(SqliteDatabase db) : m_db(std::move(db)) {}

RegistryStore::~RegistryStore()
{
    // Groups still open are rolled back while m_db is still alive. End lowers m_depth even when
    // its statement fails, so the loop ends.
    while (m_depth > 0)
        End(false);
}

// Any result other than ERROR_SUCCESS undoes what the body wrote, so a body may return an error
// halfway through its work. Inside a group only this operation's savepoint is undone and the group
// goes on.
LONG RegistryStore::Run(bool write, const std::function<LONG()>& body)
{
    LONG result = Begin(write);
    if (result != ERROR_SUCCESS)
        return result;
    try {
        result = body();
    } catch (const SqliteError& error) {
        result = Fail(error);
    }
    const LONG ended = End(result == ERROR_SUCCESS);
    // The body's own error comes before one from ending the transaction; a failed commit is
    // reported only when the body succeeded.
    return result != ERROR_SUCCESS ? result : ended;
}

LONG RegistryStore::Begin(bool write)
{
    // Cleared only at the outermost level, so a message from one step of a group outlasts the
    // later steps that succeed.
    if (m_depth == 0)
        m_lastError.clear();
    try {
        // A writer takes the write lock at once and so does its waiting here. A plain BEGIN that
        // reads first and writes later can be refused by SQLite in the middle of the transaction.
        if (m_depth == 0)
            SqliteStatement::Execute(m_db.Handle(), write ? "BEGIN IMMEDIATE" : "BEGIN");
        else if (sqlite3_get_autocommit(m_db.Handle()))
            throw SqliteError(SQLITE_ABORT, "the enclosing transaction was already rolled back");
        else
            SqliteStatement::Execute(m_db.Handle(), "SAVEPOINT step");
    } catch (const SqliteError& error) {
        return Fail(error);
    }
    // Raised only after the statement succeeded, so a Begin that failed must not be paired with an
    // End.
    ++m_depth;
    return ERROR_SUCCESS;
}

LONG RegistryStore::End(bool commit)
{
    // An EndGroup without an open group does nothing and succeeds.
    if (m_depth == 0)
        return ERROR_SUCCESS;
    // Lowered before the statement runs, so the count stays right when that fails. From here on, 0
    // means the outermost level is ending.
    --m_depth;
    const bool inTransaction = !sqlite3_get_autocommit(m_db.Handle());
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE must
        // follow. All levels can share the name "step" because SQLite picks the innermost
        // savepoint of that name.
        if (m_depth > 0 && inTransaction)
            SqliteStatement::Execute(m_db.Handle(), commit ? "RELEASE step" : "ROLLBACK TO step; RELEASE step");
        else if (m_depth == 0 && commit)
            SqliteStatement::Execute(m_db.Handle(), "COMMIT");
        else if (m_depth == 0 && inTransaction)
            SqliteStatement::Execute(m_db.Handle(), "ROLLBACK");
    } catch (const SqliteError& error) {
        // A COMMIT that fails, for instance on a lock, can leave the transaction open, and the
        // next BEGIN would then fail. The result of this rollback is ignored so that the first
        // error is the one reported.
        if (m_depth == 0 && !sqlite3_get_autocommit(m_db.Handle()))
            sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(error);
    }
    return ERROR_SUCCESS;
}

// Stores the message and gives the code but leaves the transaction alone; ending it is up to Run
// or to whoever opened the group.
LONG RegistryStore::Fail(const SqliteError& error)
{
    m_lastError = m_db.Failure(error).message;
    return ErrorCodeFor(error.Code());
}

void RegistryStore::SetLockWait(int ms) { g_lockWaitMs = ms > 0 ? ms : kBusyTimeoutMs; }

// Takes the write lock even if the group turns out only to read, since its operations are not
// known yet.
LONG RegistryStore::BeginGroup() { return Begin(true); }

LONG RegistryStore::EndGroup(bool commit) { return End(commit); }

// Goes down one level per name: for "CLSID\{A}" it looks for "CLSID" below id 1 and, if that is id
// 5, for "{A}" below 5. No names give the root. The comparison ignores case through the column's
// NOCASE.
std::optional<std::int64_t> RegistryStore::FindKey(const std::vector<std::string>& names)
{
    std::int64_t id = kRootId;
    for (const std::string& name : names) {
        SqliteStatement child(m_db.Handle(), "SELECT id FROM registry_keys WHERE parent = ?1 AND name = ?2");
        child.Bind(1, id).Bind(2, name);
        if (!child.Step())
            return std::nullopt;
        id = child.ColumnInt(0);
    }
    return id;
}

// Needs a write transaction around it, so that no other process can add the same key between the
// look-up and the insert and a failure leaves no half-made path. Keys that exist keep their
// spelling.
std::int64_t RegistryStore::EnsureKey(const std::vector<std::string>& names)
{
    std::int64_t id = kRootId;
    for (const std::string& name : names) {
        SqliteStatement child(m_db.Handle(), "SELECT id FROM registry_keys WHERE parent = ?1 AND name = ?2");
        child.Bind(1, id).Bind(2, name);
        if (child.Step()) {
            id = child.ColumnInt(0);
            continue;
        }
        SqliteStatement insert(m_db.Handle(), "INSERT INTO registry_keys(parent, name) VALUES(?1, ?2)");
        insert.Bind(1, id).Bind(2, name).Step();
        // Must directly follow the insert, because it gives the rowid of the connection's latest
        // insert.
        id = sqlite3_last_insert_rowid(m_db.Handle());
    }
    return id;
}

std::vector<std::int64_t> RegistryStore::KeyAndDescendants(std::int64_t id)
{
    // A damaged file may make a key its own descendant: each key is taken once.
    std::vector<std::int64_t> ids{id};
    std::set<std::int64_t> taken{id};
    // The vector is both result and work queue, read by index because push_back may move its
    // elements. If 5 has children 7 and 8, and 7 has child 9, the result is 5, 7, 8, 9.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SqliteStatement children(m_db.Handle(), "SELECT id FROM registry_keys WHERE parent = ?1");
        children.Bind(1, ids[i]);
        while (children.Step())
            if (taken.insert(children.ColumnInt(0)).second)
                ids.push_back(children.ColumnInt(0));
    }
    return ids;
}

bool RegistryStore::HasSubKeys(std::int64_t id)
{
    SqliteStatement child(m_db.Handle(), "SELECT 1 FROM registry_keys WHERE parent = ?1 LIMIT 1");
    child.Bind(1, id);
    return child.Step();
}

void RegistryStore::RemoveKeys(const std::vector<std::int64_t>& ids)
{
    for (std::int64_t id : ids) {
        // Values go along with their key because SQLite may give a deleted key's id to a new key,
        // which would then inherit any values left behind.
        SqliteStatement(m_db.Handle(), "DELETE FROM registry_values WHERE key = ?1").Bind(1, id).Step();
        SqliteStatement(m_db.Handle(), "DELETE FROM registry_keys WHERE id = ?1").Bind(1, id).Step();
    }
}

LONG RegistryStore::CreateKey(const std::string& path)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    return Run(true, [&] {
        EnsureKey(names);
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::KeyExists(const std::string& path)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    return Run(false, [&] { return FindKey(names) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

LONG RegistryStore::SetValue(const std::string& path, const std::string& name, const std::string& data, bool createKey)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    return Run(true, [&] {
        // Without createKey a missing key ends the operation before anything is written.
        std::optional<std::int64_t> id = createKey ? EnsureKey(names) : FindKey(names);
        if (!id)
            return ERROR_FILE_NOT_FOUND;
        // Setting a value that exists replaces its data only: after "Path", setting "PATH" updates
        // the same row and the name stays "Path".
        SqliteStatement set(m_db.Handle(),
                            "INSERT INTO registry_values(key, name, data) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key, name) DO UPDATE SET data = excluded.data");
        set.Bind(1, *id).Bind(2, name).Bind(3, data).Step();
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::QueryValue(const std::string& path, const std::string& name, std::optional<std::string>& data)
{
    // Emptied first, so a value from an earlier call cannot be taken for this one's after a
    // failure.
    data.reset();
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    return Run(false, [&] {
        std::optional<std::int64_t> id = FindKey(names);
        if (!id)
            return ERROR_FILE_NOT_FOUND;
        SqliteStatement value(m_db.Handle(), "SELECT data FROM registry_values WHERE key = ?1 AND name = ?2");
        value.Bind(1, *id).Bind(2, name);
        if (value.Step())
            data = value.ColumnText(0);
        // An unset value is a success with data empty; RegQueryValue makes "" of it and
        // RegQueryValueEx an error.
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::SubKeyNames(const std::string& path, std::vector<std::string>& subKeys)
{
    subKeys.clear();
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    return Run(false, [&] {
        std::optional<std::int64_t> id = FindKey(names);
        if (!id)
            return ERROR_FILE_NOT_FOUND;
        SqliteStatement children(m_db.Handle(), "SELECT name FROM registry_keys WHERE parent = ?1");
        children.Bind(1, *id);
        while (children.Step())
            subKeys.push_back(children.ColumnText(0));
        std::sort(subKeys.begin(), subKeys.end(), LessIgnoringCase);
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteKey(const std::string& path)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    // The root row must stay, since each walk down a path starts from its id and only the schema
    // inserts it.
    if (names.empty())
        return ERROR_ACCESS_DENIED;
    return Run(true, [&] {
        std::optional<std::int64_t> id = FindKey(names);
        if (!id)
            return ERROR_FILE_NOT_FOUND;
        // Tested in the same write transaction as the delete, so no other process can add a subkey
        // in between.
        if (HasSubKeys(*id))
            return ERROR_ACCESS_DENIED;
        RemoveKeys({*id});
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteTree(const std::string& path)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, names))
        return ERROR_BAD_PATHNAME;
    if (names.empty())
        return ERROR_ACCESS_DENIED;
    return Run(true, [&] {
        std::optional<std::int64_t> id = FindKey(names);
        if (!id)
            return ERROR_FILE_NOT_FOUND;
        // The ids are all gathered before the first delete, because descendants are found through
        // the parent column of rows that are about to go.
        RemoveKeys(KeyAndDescendants(*id));
        return ERROR_SUCCESS;
    });
}

namespace {

struct ListedKey {
    std::string name;
    // The name lowered once, so that sorting many siblings does not lower it at each comparison.
    std::string sortName;
    std::vector<std::int64_t> children;
    std::vector<std::pair<std::string, std::string>> values; // name and data; the default value's name is ""
};

using ListedKeys = std::map<std::int64_t, ListedKey>;

void AppendSection(std::string& text, const std::string& path, ListedKey& key)
{
    // The default value's empty name sorts before the others, so its @ line comes first in the
    // section.
    std::sort(key.values.begin(), key.values.end(),
              [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    text += "[";
    text += path;
    text += "]\n";
    for (const auto& [name, data] : key.values)
        text += (name.empty() ? std::string("@") : RegeditQuoted(name)) + "=" + RegeditQuoted(data) + "\n";
    text += "\n";
}

void SortChildren(ListedKeys& keys, ListedKey& key)
{
    std::sort(key.children.begin(), key.children.end(),
              [&](std::int64_t a, std::int64_t b) { return keys[a].sortName < keys[b].sortName; });
}

// Depth first, in sorted order, with one path that grows and shrinks as the walk goes down and
// up: a deep chain of keys costs neither stack nor a copy of its path at every level. Only a
// damaged file holds a key path longer than a path may be; listing it would print that path
// once for every key below it.
void AppendTree(std::string& text, ListedKeys& keys)
{
    struct Level {
        std::int64_t id;
        std::size_t nextChild;
        // Length of the shared path up to and including this key; the path is cut back to it
        // before a child's name is added.
        std::size_t pathLength;
    };
    std::string path = kRootName;
    const std::size_t rootLength = path.size();
    ListedKey& root = keys[kRootId];
    // The root gets a section only when it has values, while other keys get one even when empty.
    if (!root.values.empty())
        AppendSection(text, path, root);
    SortChildren(keys, root);
    std::vector<Level> levels{{kRootId, 0, path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        const ListedKey& parent = keys[level.id];
        if (level.nextChild == parent.children.size()) {
            levels.pop_back();
            continue;
        }
        // Advanced before going down, so that the walk goes on with the next sibling when it
        // returns to this level.
        const std::int64_t id = parent.children[level.nextChild++];
        ListedKey& key = keys[id];
        // Drops what an earlier sibling's subtree left. With "HKEY_CLASSES_ROOT\CLSID" the length
        // is 23, so "...\CLSID\{A}\X" is cut back to it before "\{B}" is added.
        path.resize(level.pathLength);
        path += '\\';
        path += Escaped(key.name, false);
        // Leaves out the root's name and the separator after it, so 17 + 1 + 1024 = 1042
        // characters in all still pass. The escaped form of the names is what counts.
        if (path.size() - rootLength - 1 > RegistryStore::kMaxKeyPathLength)
            throw SqliteError(SQLITE_CORRUPT,
                              "a key path is longer than " + std::to_string(RegistryStore::kMaxKeyPathLength) +
                                  " characters: " + path.substr(0, 60) + "...");
        AppendSection(text, path, key);
        SortChildren(keys, key);
        // May move the levels in memory, so the reference level must not be used after this.
        levels.push_back({id, 0, path.size()});
    }
}

} // namespace

LONG RegistryStore::Listing(std::string& text)
{
    text.clear();
    return Run(false, [&] {
        ListedKeys keys;
        // Both tables are read whole within one read transaction, so keys and values belong to the
        // same state of the file.
        SqliteStatement allKeys(m_db.Handle(), "SELECT id, parent, name FROM registry_keys");
        while (allKeys.Step()) {
            const std::int64_t id = allKeys.ColumnInt(0);
            ListedKey& key = keys[id];
            key.name = allKeys.ColumnText(2);
            key.sortName = Lowered(key.name);
            // Rows may come in any order: a child read before its parent creates the parent's
            // entry here, and the parent's own row fills in the name later. The root is left out,
            // as its parent 0 is no key.
            if (id != kRootId)
                keys[allKeys.ColumnInt(1)].children.push_back(id);
        }
        SqliteStatement allValues(m_db.Handle(), "SELECT key, name, data FROM registry_values");
        while (allValues.Step()) {
            keys[allValues.ColumnInt(0)].values.emplace_back(allValues.ColumnText(1), allValues.ColumnText(2));
        }
        std::string listing = "REGEDIT4\n\n";
        AppendTree(listing, keys);
        // Handed over only when complete, so text stays empty if the walk throws on an overlong
        // path.
        text = std::move(listing);
        return ERROR_SUCCESS;
    });
}
