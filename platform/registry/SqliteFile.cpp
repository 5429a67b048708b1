#include "platform/registry/SqliteFile.h"

#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string SystemReason(int systemError)
{
    return systemError ? std::string(": ") + std::strerror(systemError) : std::string();
}

bool IsPermissionError(int systemError)
{
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

// Creates the folders of path that are missing, each with mode 0700.
bool CreateFolders(const std::string& path, const SqliteFileWording& wording, std::string& error)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) == 0) {
            chmod(folder.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = "Cannot create the folder " + Quoted(folder) + " for the " + wording.noun + " " + Quoted(path) +
                ": " + std::strerror(errno) + ".";
            return false;
        }
    }
    return true;
}

// Makes sure path names a file this process may read and write, creating an empty one (mode
// 0600) when it is missing.
bool PrepareFile(const std::string& path, const SqliteFileWording& wording, std::string& error)
{
    if (path.empty()) {
        error = wording.noPath;
        return false;
    }
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!CreateFolders(path, wording, error))
            return false;
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            fchmod(fd, 0600);
        else if (errno == EEXIST) // another process created it just now
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        error = "Cannot open the " + wording.noun + " " + Quoted(path) + ": " + std::strerror(errno) +
            ". Check the file's permissions, or " + wording.otherOnOpen + ".";
        return false;
    }
    close(fd);
    return true;
}

// Runs body in a transaction of its own and commits it; rolls back when SQLite fails.
template <class Body>
SqliteFileContent InTransaction(sqlite3* db, bool write, Body body)
{
    try {
        SqliteStatement::Execute(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
        const SqliteFileContent content = body();
        SqliteStatement::Execute(db, "COMMIT");
        return content;
    } catch (const SqliteError&) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void CreateSchema(sqlite3* db, const SqliteFileFormat& format)
{
    SqliteStatement::Execute(db, format.schema);
    SqliteStatement(db, "INSERT INTO meta(name, value) VALUES('format', ?1)")
        .Bind(1, std::string(format.marker))
        .Step();
    if (format.fillNew)
        format.fillNew(db);
}

std::string ContentProblem(const std::string& path, SqliteFileContent content, const std::string& marker,
                           const SqliteFileFormat& format, const SqliteFileWording& wording)
{
    const std::string& noun = wording.noun;
    switch (content) {
    case SqliteFileContent::Ours: return {};
    case SqliteFileContent::Damaged:
        return "The " + noun + " " + Quoted(path) + " is damaged: it has the " + noun + "'s format marker, but its " +
            wording.tables + " are missing. " + RefusedFileAdvice(wording);
    case SqliteFileContent::OtherFormat:
        if (!format.family || marker.rfind(format.family, 0) == 0)
            return "The file " + Quoted(path) + " is a " + noun + " of the format \"" + marker +
                "\", which this program does not know (it knows \"" + format.marker + "\"). " +
                RefusedFileAdvice(wording);
        return "The file " + Quoted(path) + " is not a " + noun + ": it holds \"" + marker + "\" data. " +
            RefusedFileAdvice(wording);
    default:
        return "The file " + Quoted(path) + " is not a " + noun + ": it is an SQLite database without the " + noun +
            "'s format marker. " + RefusedFileAdvice(wording);
    }
}

// A file with no pages at all is new and gets the schema; any other file must already carry
// the format marker. The check runs as a reader so that a file which is not ours is never
// written. Once writing, an empty file already shows one page, so the schema then goes into
// any database that has no tables: a moment ago it was empty.
std::string VerifyOrInitialise(sqlite3* db, const std::string& path, const SqliteFileFormat& format,
                               const SqliteFileWording& wording)
{
    std::string marker;
    try {
        SqliteFileContent content = InTransaction(db, false, [&] { return InspectSqliteFile(db, format, marker); });
        if (content == SqliteFileContent::Empty)
            content = InTransaction(db, true, [&] {
                const SqliteFileContent found = InspectSqliteFile(db, format, marker);
                if (found != SqliteFileContent::Empty && found != SqliteFileContent::NoTables)
                    return found;
                CreateSchema(db, format);
                return SqliteFileContent::Ours;
            });
        return ContentProblem(path, content, marker, format, wording);
    } catch (const SqliteError& error) {
        if ((error.Code() & 0xFF) == SQLITE_NOTADB)
            return "The file " + Quoted(path) + " is not a " + wording.noun + ": it is not an SQLite database. " +
                RefusedFileAdvice(wording);
        return SqliteFailureText(path, wording, error.Code(), error.what(), sqlite3_system_errno(db));
    }
}

// Opens the existing file at path (flags: for reading and writing, or for reading only), as the
// program's own files are opened; null with a message when SQLite cannot.
sqlite3* OpenExistingFile(const std::string& path, int flags, const SqliteFileWording& wording, int busyTimeoutMs,
                          std::string& error)
{
    // An absolute path never starts with "file:", so SQLite cannot take it for a URI: the file
    // is always the one the path names.
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(absolute.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        error = SqliteFailureText(path, wording, result, sqlite3_errstr(result), db ? sqlite3_system_errno(db) : 0);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // The file may come from anywhere: its schema gets no trust beyond plain tables.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return db;
}

// What the file holds, as a reader sees it, or a message when it cannot be read.
std::optional<SqliteFileContent> InspectAsReader(sqlite3* db, const std::string& path, const SqliteFileFormat& format,
                                                 const SqliteFileWording& wording, std::string& marker,
                                                 std::string& error)
{
    try {
        return InTransaction(db, false, [&] { return InspectSqliteFile(db, format, marker); });
    } catch (const SqliteError& failure) {
        if ((failure.Code() & 0xFF) == SQLITE_NOTADB)
            error = "The file " + Quoted(path) + " is not a " + wording.noun + ": it is not an SQLite database. " +
                RefusedFileAdvice(wording);
        else
            error = SqliteFailureText(path, wording, failure.Code(), failure.what(), sqlite3_system_errno(db));
        return std::nullopt;
    }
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

// db when the opened file holds the store, as a reader sees it; otherwise db is closed and null
// returned with error set. With emptyIsStore, a file without the store's tables reads as an
// empty store held in memory.
sqlite3* Checked(sqlite3* db, const std::string& path, const SqliteFileFormat& format, const SqliteFileWording& wording,
                 bool emptyIsStore, std::string& error)
{
    std::string marker;
    const auto content = InspectAsReader(db, path, format, wording, marker, error);
    if (emptyIsStore && (content == SqliteFileContent::Empty || content == SqliteFileContent::NoTables)) {
        sqlite3_close(db);
        return OpenEmptySqliteStore(format, error);
    }
    if (content)
        error = ContentProblem(path, *content, marker, format, wording);
    if (!error.empty()) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

sqlite3* OpenSqliteFile(const std::string& path, const SqliteFileFormat& format, const SqliteFileWording& wording,
                        int busyTimeoutMs, std::string& error)
{
    if (!PrepareFile(path, wording, error))
        return nullptr;
    sqlite3* db = OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs, error);
    if (!db)
        return nullptr;
    error = VerifyOrInitialise(db, path, format, wording);
    if (!error.empty()) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

sqlite3* OpenSqliteFileWithoutCreating(const std::string& path, const SqliteFileFormat& format,
                                       const SqliteFileWording& wording, int busyTimeoutMs, std::string& error)
{
    if (path.empty()) {
        error = wording.noPath;
        return nullptr;
    }
    if (HoldsNoStore(path))
        return OpenEmptySqliteStore(format, error);
    sqlite3* db = OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs, error);
    if (db && LacksRoomToRead(db)) {
        sqlite3_close(db);
        db = OpenExistingFile(path, SQLITE_OPEN_READWRITE, wording, busyTimeoutMs, error);
        if (db)
            sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (!db)
        return nullptr;
    return Checked(db, path, format, wording, true, error);
}

sqlite3* OpenSqliteFileReadOnly(const std::string& path, const SqliteFileFormat& format,
                                const SqliteFileWording& wording, int busyTimeoutMs, std::string& error)
{
    if (path.empty()) {
        error = wording.noPath;
        return nullptr;
    }
    sqlite3* db = OpenExistingFile(path, SQLITE_OPEN_READONLY, wording, busyTimeoutMs, error);
    if (!db)
        return nullptr;
    return Checked(db, path, format, wording, false, error);
}

bool HoldsNoStore(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

sqlite3* OpenEmptySqliteStore(const SqliteFileFormat& format, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = std::string("Cannot open a store in memory: ") + (db ? sqlite3_errmsg(db) : "out of memory") + ".";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    try {
        CreateSchema(db, format);
    } catch (const SqliteError& failure) {
        error = std::string("Cannot set up a store in memory: ") + failure.what() + ".";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

SqliteFileContent InspectSqliteFile(sqlite3* db, const SqliteFileFormat& format, std::string& marker)
{
    SqliteStatement meta(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
    if (meta.Step()) {
        SqliteStatement found(db, "SELECT value FROM meta WHERE name = 'format'");
        if (!found.Step())
            return SqliteFileContent::Foreign;
        marker = found.ColumnText(0);
        if (marker != format.marker)
            return SqliteFileContent::OtherFormat;
        const std::string tablesSql =
            std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (") + format.tableList +
            ")";
        SqliteStatement tables(db, tablesSql.c_str());
        return tables.Step() && tables.ColumnInt(0) == format.tableCount ? SqliteFileContent::Ours
                                                                         : SqliteFileContent::Damaged;
    }
    SqliteStatement objects(db, "SELECT count(*) FROM sqlite_master");
    if (objects.Step() && objects.ColumnInt(0) > 0)
        return SqliteFileContent::Foreign;
    SqliteStatement pages(db, "PRAGMA page_count");
    return pages.Step() && pages.ColumnInt(0) > 0 ? SqliteFileContent::NoTables : SqliteFileContent::Empty;
}

std::string SqliteFailureText(const std::string& path, const SqliteFileWording& wording, int code,
                              const std::string& message, int systemError)
{
    const std::string subject = "The " + wording.noun + " " + Quoted(path);
    const std::string folderNotWritable = subject + " cannot be changed: its folder " + Quoted(FolderOf(path)) +
        " is not writable, and a change needs a journal file beside it. Make the folder writable, or " +
        wording.otherFile + ".";
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return subject + " is locked by another process, which held it for longer than " + wording.lockWait +
            ". Try again once that process has finished.";
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY || IsPermissionError(systemError))
            return folderNotWritable;
        return subject + " cannot be changed: the file is read-only (" + message + "). Check its permissions, or " +
            wording.otherFile + ".";
    case SQLITE_CANTOPEN:
        if (IsPermissionError(systemError))
            return folderNotWritable;
        return subject + " " + wording.cannotOpen + " (" + message + SystemReason(systemError) +
            "). Check the file and its folder, or " + wording.otherFile + ".";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
        return subject + " is damaged (" + message + "). Move it away and " + wording.fillAgain + ", or " +
            wording.otherFile + ".";
    case SQLITE_FULL: return subject + " cannot be changed: the disk is full. Free some space and try again.";
    default: return wording.otherFailure(subject, code, message, systemError);
    }
}

std::string RefusedFileAdvice(const SqliteFileWording& wording)
{
    return "Move it away, or " + wording.otherFile + "; the file was left unchanged.";
}
