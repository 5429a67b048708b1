#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryStore.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void RunSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

unsigned Mode(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(RegistryStoreOpen, NewFileIsPrivateAndSoAreTheFoldersCreatedForIt)
{
    TempFolder folder;
    const std::string path = folder.File("data/zr3-host/registry.db");
    std::string error;

    auto store = RegistryStore::Open(path, error);

    ASSERT_TRUE(store) << error;
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(folder.File("data")), 0700u);
    EXPECT_EQ(Mode(folder.File("data/zr3-host")), 0700u);
    EXPECT_EQ(store->CreateKey("CLSID"), ERROR_SUCCESS);
}

TEST(RegistryStoreOpen, EmptyFileBecomesARegistry)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    WriteFile(path, "");
    std::string error;

    auto store = RegistryStore::Open(path, error);

    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->SetValue("A", "", "x", true), ERROR_SUCCESS);
}

TEST(RegistryStoreOpen, ReopenedRegistryKeepsItsKeysAndValues)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::string error;
    auto first = RegistryStore::Open(path, error);
    ASSERT_TRUE(first) << error;
    ASSERT_EQ(first->SetValue("A\\B", "name", "value", true), ERROR_SUCCESS);
    first.reset();

    auto store = RegistryStore::Open(path, error);

    ASSERT_TRUE(store) << error;
    std::optional<std::string> data;
    EXPECT_EQ(store->QueryValue("a\\b", "NAME", data), ERROR_SUCCESS);
    EXPECT_EQ(data, "value");
}

struct UnusableFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why; // part of the message
};

class RegistryStoreRefuses : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(RegistryStoreRefuses, FileThatIsNotARegistryAndLeavesItUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    GetParam().make(path);
    const std::string before = FileBytes(path);
    std::string error;

    auto store = RegistryStore::Open(path, error);

    EXPECT_FALSE(store);
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
    EXPECT_NE(error.find("--registry"), std::string::npos) << error;
    EXPECT_EQ(FileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RegistryStoreRefuses,
    ::testing::Values(
        UnusableFile{"TextFile", [](const std::string& p) { WriteFile(p, "[settings]\nkey=value\n"); },
                     "not an SQLite database"},
        UnusableFile{"ShortBinaryFile", [](const std::string& p) { WriteFile(p, std::string("\0\1\2", 3)); },
                     "not an SQLite database"},
        UnusableFile{"ForeignDatabase",
                     [](const std::string& p) { RunSql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
                     "without the registry's format marker"},
        UnusableFile{"DatabaseWithAnotherMetaTable",
                     [](const std::string& p) { RunSql(p, "CREATE TABLE meta(name TEXT, value TEXT);"); },
                     "without the registry's format marker"},
        UnusableFile{"DatabaseWithoutTables", [](const std::string& p) { RunSql(p, "PRAGMA user_version = 7;"); },
                     "without the registry's format marker"},
        UnusableFile{"RegistryOfAnotherFormat",
                     [](const std::string& p) {
                         RunSql(p, "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                   "INSERT INTO meta VALUES('format', 'zr3-registry 2');");
                     },
                     "\"zr3-registry 2\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryStoreOpen, FolderInsteadOfAFileIsNamedInTheError)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::filesystem::create_directory(path);
    std::string error;

    EXPECT_FALSE(RegistryStore::Open(path, error));
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
}

TEST(RegistryStoreOpen, FailedOpenKeepsTheCurrentRegistry)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(OpenCurrentRegistry(folder.File("good.db"), error)) << error;
    WriteFile(folder.File("bad.db"), "not a registry");

    EXPECT_FALSE(OpenCurrentRegistry(folder.File("bad.db"), error));

    EXPECT_EQ(CurrentRegistryPath(), folder.File("good.db"));
    EXPECT_EQ(WriteDefaultValue("A", "still writable"), ERROR_SUCCESS);
    CloseCurrentRegistry();
}

TEST(RegistryStoreOpenReadOnly, ReadsTheKeysAndRefusesEveryWriteLeavingTheFileUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::string error;
    {
        auto writer = RegistryStore::Open(path, error);
        ASSERT_TRUE(writer) << error;
        ASSERT_EQ(writer->SetValue("CLSID\\{A}", "", "module.so", true), ERROR_SUCCESS);
    }
    const std::string before = FileBytes(path);

    auto store = RegistryStore::OpenReadOnly(path, error);

    ASSERT_TRUE(store) << error;
    std::optional<std::string> value;
    EXPECT_EQ(store->QueryValue("CLSID\\{A}", "", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "module.so");
    EXPECT_EQ(store->SetValue("CLSID\\{A}", "", "other.so", true), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store->CreateKey("Interface"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store->DeleteTree("CLSID"), ERROR_ACCESS_DENIED);
    store.reset();
    EXPECT_EQ(FileBytes(path), before);
}

class RegistryStoreOpenReadOnlyRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(RegistryStoreOpenReadOnlyRefuses, AFileThatIsNoRegistryAndCreatesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    const std::string content = GetParam();
    if (content != "missing")
        WriteFile(path, content);
    std::string error;

    EXPECT_FALSE(RegistryStore::OpenReadOnly(path, error));

    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    if (content == "missing")
        EXPECT_FALSE(std::filesystem::exists(path));
    else
        EXPECT_EQ(FileBytes(path), content);
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryStoreOpenReadOnlyRefuses, ::testing::Values("missing", "", "notes, not a registry"));

} // namespace
