#pragma once
// An open SQLite file of this program's own (SqliteFile.h opens one): owns the connection and
// closes it when destroyed. Statements run on Handle() throw SqliteError; Transaction is where
// such a failure becomes an error for the user, naming the file and saying what to do.
#include "platform/base/Expected.h"
#include "platform/registry/SqliteError.h"
#include "platform/registry/SqliteFileWording.h"
#include "platform/registry/SqliteStatement.h"

#include <memory>
#include <string>
#include <type_traits>

struct sqlite3;

class SqliteDatabase {
public:
    // Takes db over; path and wording name the file in messages.
    SqliteDatabase(sqlite3* db, std::string path, std::shared_ptr<const SqliteFileWording> wording);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Handle() const { return m_db; }
    const std::string& Path() const { return m_path; }
    const SqliteFileWording& Wording() const { return *m_wording; }
    // False for a file opened for reading only.
    bool Writable() const;

    // Runs body in a transaction (a writing one, which waits for other writers, when write is
    // set): commits when body returns a value, rolls back when it returns a failure or SQLite
    // fails. body returns an Expected; SqliteError thrown in it is a failure naming the file.
    template <class Body>
    auto Transaction(bool write, Body&& body) -> std::invoke_result_t<Body>
    {
        try {
            SqliteStatement::Execute(m_db, write ? "BEGIN IMMEDIATE" : "BEGIN");
            auto result = body();
            SqliteStatement::Execute(m_db, result ? "COMMIT" : "ROLLBACK");
            return result;
        } catch (const SqliteError& error) {
            RollBack();
            return Failure(error);
        }
    }

    // What SQLite's failure means for the user of the file, and its kind: a damaged store, or
    // a failure (locked, not writable, full disk, ...).
    Unexpected Failure(const SqliteError& error) const;
    // Ends the transaction under way, if any, without its changes.
    void RollBack();

private:
    sqlite3* m_db;
    std::string m_path;
    std::shared_ptr<const SqliteFileWording> m_wording;
};
