/*
 * Gives one SQLite connection a single owner and turns its failures into user-facing errors; when
 * a statement throws, Transaction calls RollBack first, then Failure.
 */
#include "platform/registry/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

SqliteDatabase::SqliteDatabase(sqlite3* db, std::string path, std::shared_ptr<const SqliteFileWording> wording)
    : m_db(db), m_path(std::move(path)), m_wording(std::move(wording))
{
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(m_db); }

// Leaves other with a null handle, which sqlite3_close ignores, so the connection is closed once.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)), m_wording(std::move(other.m_wording))
{
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        sqlite3_close(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_wording = std::move(other.m_wording);
    }
    return *this;
}

bool SqliteDatabase::Writable() const { return sqlite3_db_readonly(m_db, "main") == 0; }

Unexpected SqliteDatabase::Failure(const SqliteError& error) const
{
    // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, becomes 11, SQLITE_CORRUPT.
    const int code = error.Code() & 0xFF;
    const bool damaged =
        code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT || code == SQLITE_ERROR;
    return Unexpected{SqliteFailureText(m_path, *m_wording, error.Code(), error.what(), sqlite3_system_errno(m_db)),
                      damaged ? ErrorKind::DamagedStore : ErrorKind::Failed};
}

void SqliteDatabase::RollBack()
{
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and ROLLBACK would fail.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
