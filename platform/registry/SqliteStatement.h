#pragma once
// One prepared SQLite statement. Every failure throws SqliteError.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& Bind(int index, const std::string& text);
    SqliteStatement& Bind(int index, std::int64_t number);

    // Runs to the next row; false when the statement is done.
    bool Step();

    // Columns are numbered from 0.
    std::int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;
    // The same without a copy: valid until the next Step.
    std::string_view ColumnView(int column) const;

    // Runs SQL without parameters or results (it may hold several statements).
    static void Execute(sqlite3* db, const char* sql);

private:
    void Check(int result) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};
