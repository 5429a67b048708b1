#include "platform/registry/SqliteStatement.h"

#include "platform/registry/SqliteError.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    Check(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

SqliteStatement& SqliteStatement::Bind(int index, const std::string& text)
{
    Check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t number)
{
    Check(sqlite3_bind_int64(m_statement, index, number));
    return *this;
}

bool SqliteStatement::Step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    Check(result);
    return false;
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string SqliteStatement::ColumnText(int column) const { return std::string(ColumnView(column)); }

std::string_view SqliteStatement::ColumnView(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    const int length = sqlite3_column_bytes(m_statement, column);
    return text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                : std::string_view();
}

void SqliteStatement::Execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result == SQLITE_OK)
        return;
    const std::string text = message ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    throw SqliteError(result, text);
}

void SqliteStatement::Check(int result) const
{
    if (result != SQLITE_OK)
        throw SqliteError(result, sqlite3_errmsg(m_db));
}
