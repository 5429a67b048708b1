#include "platform/registry/SqliteFile.h"

#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Wording = std::shared_ptr<const SqliteFileWording>;

enum class Content { Empty, NoTables, Ours, Damaged, Foreign, OtherFormat, OtherProgram, Later };

// What the file says about itself.
struct Facts {
    std::string marker;
    std::int64_t applicationId = 0;
    int version = 0;
};

// Creates the folders of path that are missing, each with mode 0700.
Expected<void> CreateFolders(const std::string& path, const SqliteFileWording& wording)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) == 0)
            chmod(folder.c_str(), 0700);
        else if (errno != EEXIST)
            return Unexpected{"Cannot create the folder " + SqliteQuoted(folder) + " for the " + wording.noun + " " +
                              SqliteQuoted(path) + ": " + std::strerror(errno) + "."};
    }
    return {};
}

// Makes sure path names a file this process may read and write, creating an empty one (mode
// 0600) when it is missing.
Expected<void> PrepareFile(const std::string& path, const SqliteFileWording& wording)
{
    if (path.empty())
        return Unexpected{wording.noPath, ErrorKind::Usage};
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        TRY(CreateFolders(path, wording));
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            fchmod(fd, 0600);
        else if (errno == EEXIST) // another process created it just now
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        return Unexpected{"Cannot open the " + wording.noun + " " + SqliteQuoted(path) + ": " + std::strerror(errno) +
                          ". Check the file's permissions, or " + wording.otherOnOpen + "."};
    close(fd);
    return {};
}

std::int64_t PragmaNumber(sqlite3* db, const char* sql)
{
    SqliteStatement pragma(db, sql);
    return pragma.Step() ? pragma.ColumnInt(0) : 0;
}

bool HasTable(sqlite3* db, const char* schema, const std::string& name)
{
    const std::string sql =
        std::string("SELECT 1 FROM ") + schema + ".sqlite_master WHERE type = 'table' AND name = ?1";
    return SqliteStatement(db, sql.c_str()).Bind(1, name).Step();
}

// The tables a file of the format at version has besides meta.
std::vector<std::string> TablesOf(const SqliteFileFormat& format, int version)
{
    std::vector<std::string> tables = format.tables;
    for (int v = 0; v < version && v < format.Version(); ++v)
        for (const SqliteTable& table : format.versions[v])
            tables.push_back(table.name);
    return tables;
}

Content InspectMarked(sqlite3* db, const SqliteFileFormat& format, Facts& facts)
{
    SqliteStatement found(db, "SELECT value FROM meta WHERE name = 'format'");
    if (!found.Step())
        return Content::Foreign;
    facts.marker = found.ColumnText(0);
    if (facts.marker != format.marker)
        return Content::OtherFormat;
    if (facts.applicationId != 0 && facts.applicationId != format.applicationId)
        return Content::OtherProgram;
    if (facts.version < 0)
        return Content::Damaged; // no release writes a version below 0
    if (facts.version > format.Version())
        return Content::Later;
    for (const std::string& table : TablesOf(format, facts.version))
        if (!HasTable(db, "main", table))
            return Content::Damaged;
    return Content::Ours;
}

// What the file holds. Throws SqliteError.
Content Inspect(sqlite3* db, const SqliteFileFormat& format, Facts& facts)
{
    facts.applicationId = PragmaNumber(db, "PRAGMA application_id") & 0xFFFFFFFF;
    facts.version = static_cast<int>(PragmaNumber(db, "PRAGMA user_version"));
    if (HasTable(db, "main", "meta"))
        return InspectMarked(db, format, facts);
    if (PragmaNumber(db, "SELECT count(*) FROM sqlite_master") > 0)
        return Content::Foreign;
    if (facts.applicationId != 0 && facts.applicationId != format.applicationId)
        return Content::Foreign;
    return PragmaNumber(db, "PRAGMA page_count") > 0 ? Content::NoTables : Content::Empty;
}

// Runs body in a transaction of its own and commits it; rolls back when SQLite fails.
template <class Body>
Content InTransaction(sqlite3* db, bool write, Body body)
{
    try {
        SqliteStatement::Execute(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
        const Content content = body();
        SqliteStatement::Execute(db, "COMMIT");
        return content;
    } catch (const SqliteError&) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void CreateTable(sqlite3* db, const char* how, const SqliteTable& table)
{
    const std::string sql = std::string(how) + table.name + table.columns;
    SqliteStatement::Execute(db, sql.c_str());
}

// Marks the file as the format's, at its current version.
void Stamp(sqlite3* db, const SqliteFileFormat& format)
{
    const std::string sql =
        "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(format.applicationId)) +
        "; PRAGMA user_version = " + std::to_string(format.Version());
    SqliteStatement::Execute(db, sql.c_str());
}

void CreateSchema(sqlite3* db, const SqliteFileFormat& format)
{
    SqliteStatement::Execute(db, format.schema);
    for (const auto& tables : format.versions)
        for (const SqliteTable& table : tables)
            CreateTable(db, "CREATE TABLE ", table);
    SqliteStatement(db, "INSERT INTO meta(name, value) VALUES('format', ?1)")
        .Bind(1, std::string(format.marker))
        .Step();
    if (format.fillNew)
        format.fillNew(db);
    Stamp(db, format);
}

// Brings a file of an earlier version up to date.
void Migrate(sqlite3* db, const SqliteFileFormat& format, int version)
{
    for (int v = version; v < format.Version(); ++v)
        for (const SqliteTable& table : format.versions[v])
            CreateTable(db, "CREATE TABLE IF NOT EXISTS main.", table);
    Stamp(db, format);
}

// For a reader of a file of an earlier version: empty tables of this connection alone in place
// of those the file lacks, so that it reads like a current one and stays as it is.
void StandIn(sqlite3* db, const SqliteFileFormat& format, int version)
{
    if (version >= format.Version())
        return;
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    for (int v = version; v < format.Version(); ++v)
        for (const SqliteTable& table : format.versions[v])
            if (!HasTable(db, "main", table.name))
                CreateTable(db, "CREATE TEMP TABLE ", table);
}

std::string ContentProblem(const std::string& path, Content content, const Facts& facts, const SqliteFileFormat& format,
                           const SqliteFileWording& wording)
{
    const std::string& noun = wording.noun;
    switch (content) {
    case Content::Ours: return {};
    case Content::Damaged:
        return "The " + noun + " " + SqliteQuoted(path) + " is damaged: it has the " + noun +
            "'s format marker, but its " + wording.tables + " are missing. " + RefusedFileAdvice(wording);
    case Content::OtherFormat:
        if (!format.family || facts.marker.rfind(format.family, 0) == 0)
            return "The file " + SqliteQuoted(path) + " is a " + noun + " of the format \"" + facts.marker +
                "\", which this program does not know (it knows \"" + format.marker + "\"). " +
                RefusedFileAdvice(wording);
        return "The file " + SqliteQuoted(path) + " is not a " + noun + ": it holds \"" + facts.marker + "\" data. " +
            RefusedFileAdvice(wording);
    case Content::OtherProgram: {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08llX", static_cast<unsigned long long>(facts.applicationId));
        return "The file " + SqliteQuoted(path) + " is not a " + noun + ": it belongs to another program (SQLite " +
            "application id " + id + "). " + RefusedFileAdvice(wording);
    }
    case Content::Later:
        return "The " + noun + " " + SqliteQuoted(path) + " is of version " + std::to_string(facts.version) +
            ", written by a later release of this program (this one knows up to version " +
            std::to_string(format.Version()) + "). Use that release, or " + wording.otherFile +
            "; the file was left unchanged.";
    default:
        return "The file " + SqliteQuoted(path) + " is not a " + noun + ": it is an SQLite database without the " +
            noun + "'s format marker. " + RefusedFileAdvice(wording);
    }
}

Unexpected InspectionFailure(const SqliteDatabase& db, const SqliteError& error)
{
    if ((error.Code() & 0xFF) == SQLITE_NOTADB)
        return Unexpected{"The file " + SqliteQuoted(db.Path()) + " is not a " + db.Wording().noun +
                              ": it is not an SQLite database. " + RefusedFileAdvice(db.Wording()),
                          ErrorKind::DamagedStore};
    return db.Failure(error);
}

Expected<void> Refused(const SqliteDatabase& db, Content content, const Facts& facts, const SqliteFileFormat& format)
{
    const std::string problem = ContentProblem(db.Path(), content, facts, format, db.Wording());
    if (problem.empty())
        return {};
    return Unexpected{problem, ErrorKind::DamagedStore};
}

// A file with no pages at all is new and gets the schema; any other file must already carry
// the format marker, and one of an earlier version is brought up to date. The check runs as a
// reader so that a file which is not ours is never written. Once writing, an empty file
// already shows one page, so the schema then goes into any database that has no tables: a
// moment ago it was empty.
Expected<void> VerifyOrInitialise(const SqliteDatabase& db, const SqliteFileFormat& format)
{
    sqlite3* handle = db.Handle();
    Facts facts;
    try {
        Content content = InTransaction(handle, false, [&] { return Inspect(handle, format, facts); });
        const bool old = content == Content::Ours &&
            (facts.version < format.Version() || facts.applicationId != format.applicationId);
        if (content == Content::Empty || old)
            content = InTransaction(handle, true, [&] {
                const Content found = Inspect(handle, format, facts);
                if (found == Content::Empty || found == Content::NoTables)
                    CreateSchema(handle, format);
                else if (found == Content::Ours)
                    Migrate(handle, format, facts.version);
                else
                    return found;
                return Content::Ours;
            });
        return Refused(db, content, facts, format);
    } catch (const SqliteError& error) {
        return InspectionFailure(db, error);
    }
}

// Opens the existing file at path (flags: for reading and writing, or for reading only), as the
// program's own files are opened.
Expected<SqliteDatabase> OpenExistingFile(const std::string& path, int flags, const Wording& wording, int busyTimeoutMs)
{
    // An absolute path never starts with "file:", so SQLite cannot take it for a URI: the file
    // is always the one the path names.
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(absolute.c_str(), &handle, flags, nullptr);
    SqliteDatabase db(handle, path, wording);
    if (result != SQLITE_OK)
        return Unexpected{SqliteFailureText(path, *wording, result, sqlite3_errstr(result),
                                            handle ? sqlite3_system_errno(handle) : 0)};
    sqlite3_extended_result_codes(handle, 1);
    // The file may come from anywhere: its schema gets no trust beyond plain tables.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    return db;
}

// Whether a first read of the file fails for want of disk space. A reader of a file in
// write-ahead-log mode keeps the log's index in a file beside it (PATH-shm), which it must be
// able to grow; in SQLite's exclusive locking mode it keeps the index in its own memory instead,
// and then holds the file to itself until it closes it.
bool LacksRoomToRead(sqlite3* db)
{
    const int result = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const int systemError = sqlite3_system_errno(db);
    return (result & 0xFF) == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT);
}

// db when the opened file holds the store, as a reader sees it (a file of an earlier version
// as it is). With emptyIsStore, a file without the store's tables reads as an empty store held
// in memory.
Expected<SqliteDatabase> Checked(SqliteDatabase db, const SqliteFileFormat& format, const Wording& wording,
                                 bool emptyIsStore)
{
    sqlite3* handle = db.Handle();
    Facts facts;
    Content content;
    try {
        content = InTransaction(handle, false, [&] { return Inspect(handle, format, facts); });
        if (content == Content::Ours)
            StandIn(handle, format, facts.version);
    } catch (const SqliteError& error) {
        return InspectionFailure(db, error);
    }
    if (emptyIsStore && (content == Content::Empty || content == Content::NoTables))
        return OpenEmptySqliteStore(db.Path(), format, wording);
    TRY(Refused(db, content, facts, format));
    return db;
}

} // namespace

Expected<SqliteDatabase> OpenSqliteFile(const std::string& path, const SqliteFileFormat& format, Wording wording,
                                        int busyTimeoutMs)
{
    TRY(PrepareFile(path, *wording));
    SqliteDatabase db = TRY(OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs));
    TRY(VerifyOrInitialise(db, format));
    return db;
}

Expected<SqliteDatabase> OpenSqliteFileWithoutCreating(const std::string& path, const SqliteFileFormat& format,
                                                       Wording wording, int busyTimeoutMs)
{
    if (path.empty())
        return Unexpected{wording->noPath, ErrorKind::Usage};
    if (HoldsNoStore(path))
        return OpenEmptySqliteStore(path, format, wording);
    SqliteDatabase db = TRY(OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs));
    if (LacksRoomToRead(db.Handle())) {
        db = TRY(OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs));
        sqlite3_exec(db.Handle(), "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    return Checked(std::move(db), format, wording, true);
}

Expected<SqliteDatabase> OpenSqliteFileReadOnly(const std::string& path, const SqliteFileFormat& format,
                                                Wording wording, int busyTimeoutMs)
{
    if (path.empty())
        return Unexpected{wording->noPath, ErrorKind::Usage};
    SqliteDatabase db = TRY(OpenExistingFile(path, SQLITE_OPEN_READONLY, wording, busyTimeoutMs));
    return Checked(std::move(db), format, wording, false);
}

bool HoldsNoStore(const std::string& path)
{
    struct stat info {};
    // Any other failure, such as a folder that may not be searched, answers false, so that the
    // caller tries to open the file and reports the reason.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    // Devices and pipes can also show size 0, so only regular files count as empty.
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

Expected<SqliteDatabase> OpenEmptySqliteStore(const std::string& path, const SqliteFileFormat& format, Wording wording)
{
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr);
    SqliteDatabase db(handle, path, std::move(wording));
    if (result != SQLITE_OK)
        return Unexpected{std::string("Cannot open a store in memory: ") +
                          (handle ? sqlite3_errmsg(handle) : "out of memory") + "."};
    sqlite3_extended_result_codes(handle, 1);
    try {
        CreateSchema(handle, format);
    } catch (const SqliteError& failure) {
        return Unexpected{std::string("Cannot set up a store in memory: ") + failure.what() + "."};
    }
    return db;
}
