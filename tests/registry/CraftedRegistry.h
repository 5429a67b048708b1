#pragma once
// Registry files in states that only damage or a hostile hand makes: written with SQLite
// directly, beside the store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <string>

inline void RunSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

inline std::int64_t SqlNumber(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::int64_t number = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return number;
}

// A chain of keys "a\a\a..." depth levels deep below the root, in the registry file at path
// (made by the store, so that it carries the format marker).
inline void AddKeyChain(const std::string& path, int depth)
{
    RunSql(path,
           "WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain WHERE n < " + std::to_string(depth) +
               ") INSERT INTO registry_keys(id, parent, name) SELECT 1000000 + n, "
               "CASE n WHEN 1 THEN 1 ELSE 999999 + n END, 'a' FROM chain;");
}

// Overwrites the first page of the table of keys with garbage: the file still opens as a
// registry, but its keys cannot be read.
inline void DamageKeyTable(const std::string& path)
{
    const std::int64_t page = SqlNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'registry_keys'");
    const std::int64_t pageSize = SqlNumber(path, "PRAGMA page_size");
    ASSERT_GT(page, 1);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xA5');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    ASSERT_TRUE(file.good());
}
