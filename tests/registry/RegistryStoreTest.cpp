#include "platform/registry/RegistryStore.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "tests/registry/CraftedRegistry.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/OpenedStore.h"
#include "tests/support/PrintedValue.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnusableFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the stores below tell the user to use another file: a caller's own words.
const char* const kOtherFile = "name another registry file with --registry PATH";

TEST(RegistryStoreOpen, NewFileIsPrivateAndSoAreTheFoldersCreatedForIt)
{
    TempFolder folder;
    const std::string path = folder.File("data/zr3-host/registry.db");

    auto store = OpenedStore(RegistryStore::Open(path));

    ASSERT_TRUE(store);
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

    auto store = OpenedStore(RegistryStore::Open(path));

    ASSERT_TRUE(store);
    EXPECT_EQ(store->SetValue("A", "", "x", true), ERROR_SUCCESS);
}

TEST(RegistryStoreOpen, ReopenedRegistryKeepsItsKeysAndValues)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    auto first = OpenedStore(RegistryStore::Open(path));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->SetValue("A\\B", "name", "value", true), ERROR_SUCCESS);
    first.reset();

    auto store = OpenedStore(RegistryStore::Open(path));

    ASSERT_TRUE(store);
    std::optional<std::string> data;
    EXPECT_EQ(store->QueryValue("a\\b", "NAME", data), ERROR_SUCCESS);
    EXPECT_EQ(data, "value");
}

class RegistryStoreRefuses : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(RegistryStoreRefuses, FileThatIsNotARegistryAndLeavesItUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    GetParam().make(path);
    const std::string before = FileBytes(path);

    auto store = RegistryStore::Open(path, kOtherFile);

    ASSERT_FALSE(store);
    EXPECT_EQ(store.Kind(), ErrorKind::DamagedStore);
    const std::string& error = store.Error();
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
    EXPECT_NE(error.find(kOtherFile), std::string::npos) << error;
    EXPECT_EQ(FileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    , RegistryStoreRefuses,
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
                         RunSql(p,
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "INSERT INTO meta VALUES('format', 'zr3-registry 2');");
                     },
                     "\"zr3-registry 2\""},
        UnusableFile{"RegistryMarkedByAnotherProgram",
                     [](const std::string& p) {
                         ASSERT_TRUE(RegistryStore::Open(p));
                         RunSql(p, "PRAGMA application_id = -1;");
                     },
                     "belongs to another program (SQLite application id 0xFFFFFFFF)"},
        UnusableFile{"RegistryOfANegativeVersion",
                     [](const std::string& p) {
                         ASSERT_TRUE(RegistryStore::Open(p));
                         RunSql(p, "PRAGMA user_version = -1;");
                     },
                     "is damaged"},
        UnusableFile{"RegistryWithoutItsTables",
                     [](const std::string& p) {
                         RunSql(p,
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "INSERT INTO meta VALUES('format', 'zr3-registry 1');");
                     },
                     "is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryStoreOpen, FolderInsteadOfAFileIsNamedInTheError)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    std::filesystem::create_directory(path);

    const auto store = RegistryStore::Open(path);
    ASSERT_FALSE(store);
    EXPECT_NE(store.Error().find("'" + path + "'"), std::string::npos) << store.Error();
}

TEST(RegistryStoreOpen, FailedOpenKeepsTheCurrentRegistry)
{
    TempFolder folder;
    {
        const auto opened = OpenCurrentRegistry(folder.File("good.db"));
        ASSERT_TRUE(opened) << opened.Error();
    }
    WriteFile(folder.File("bad.db"), "not a registry");

    EXPECT_FALSE(OpenCurrentRegistry(folder.File("bad.db")));

    EXPECT_EQ(CurrentRegistryPath(), folder.File("good.db"));
    EXPECT_EQ(WriteDefaultValue("A", "still writable"), ERROR_SUCCESS);
    CloseCurrentRegistry();
}

TEST(RegistryStoreOpenReadOnly, ReadsTheKeysAndRefusesEveryWriteLeavingTheFileUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    {
        auto writer = OpenedStore(RegistryStore::Open(path));
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->SetValue("CLSID\\{A}", "", "module.so", true), ERROR_SUCCESS);
    }
    const std::string before = FileBytes(path);

    auto store = OpenedStore(RegistryStore::OpenReadOnly(path));

    ASSERT_TRUE(store);
    std::optional<std::string> value;
    EXPECT_EQ(store->QueryValue("CLSID\\{A}", "", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "module.so");
    EXPECT_EQ(store->SetValue("CLSID\\{A}", "", "other.so", true), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store->CreateKey("Interface"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store->DeleteTree("CLSID"), ERROR_ACCESS_DENIED);
    store.reset();
    EXPECT_EQ(FileBytes(path), before);
}

// A registry written before registries had versions (no application id, version 0): a reader
// leaves it as it is, a writer marks it once.
TEST(RegistryStoreOpen, UnversionedRegistryIsReadAsItIsAndMarkedByAWriter)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    {
        auto writer = OpenedStore(RegistryStore::Open(path));
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->SetValue("CLSID\\{A}", "", "module.so", true), ERROR_SUCCESS);
    }
    RunSql(path, "PRAGMA user_version = 0; PRAGMA application_id = 0;");
    const std::string before = FileBytes(path);
    std::optional<std::string> value;

    auto reader = OpenedStore(RegistryStore::OpenReadOnly(path));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->QueryValue("CLSID\\{A}", "", value), ERROR_SUCCESS);
    reader.reset();
    EXPECT_EQ(FileBytes(path), before);

    auto writer = OpenedStore(RegistryStore::Open(path));
    ASSERT_TRUE(writer);
    EXPECT_EQ(SqlNumber(path, "PRAGMA user_version"), 1);
    EXPECT_EQ(SqlNumber(path, "PRAGMA application_id"), 0x7A523352);
    EXPECT_EQ(writer->QueryValue("CLSID\\{A}", "", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "module.so");
}

class RegistryStoreOpenReadOnlyRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(RegistryStoreOpenReadOnlyRefuses, AFileThatIsNoRegistryAndCreatesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    const std::string content = GetParam();
    if (content != "missing")
        WriteFile(path, content);

    const auto store = RegistryStore::OpenReadOnly(path);

    ASSERT_FALSE(store);
    EXPECT_NE(store.Error().find("'" + path + "'"), std::string::npos) << store.Error();
    if (content == "missing")
        EXPECT_FALSE(std::filesystem::exists(path));
    else
        EXPECT_EQ(FileBytes(path), content);
}

INSTANTIATE_TEST_SUITE_P(, RegistryStoreOpenReadOnlyRefuses, ::testing::Values("missing", "", "notes, not a registry"));

// SQLite would take a path that starts with "file:" for a URI and open some other file.
TEST(RegistryStoreOpen, APathThatLooksLikeAUriIsAPlainRelativePath)
{
    TempFolder folder;
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());

    auto opening = RegistryStore::Open("file:" + folder.File("uri.db"));

    std::filesystem::current_path(before);
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    EXPECT_EQ(store->SetValue("A", "", "x", true), ERROR_SUCCESS);
    store.reset();
    EXPECT_FALSE(std::filesystem::exists(folder.File("uri.db")));
    EXPECT_EQ(SqlNumber(folder.File("file:" + folder.File("uri.db")), "SELECT count(*) FROM registry_values"), 1);
}

class RegistryStoreFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = OpenedStore(RegistryStore::Open(m_path));
        ASSERT_TRUE(m_store);
        ASSERT_EQ(m_store->SetValue("CLSID\\{A}", "", "kept", true), ERROR_SUCCESS);
    }
    void TearDown() override { RegistryStore::SetLockWait(0); }

    TempFolder m_folder;
    std::string m_path = m_folder.File("registry.db");
    std::unique_ptr<RegistryStore> m_store;
};

TEST_F(RegistryStoreFailure, WhileAnotherProcessHoldsTheLockSaysSoAndHowLongItWaited)
{
    RegistryStore::SetLockWait(50);
    m_store = OpenedStore(RegistryStore::Open(m_path));
    ASSERT_TRUE(m_store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(m_store->SetValue("B", "", "x", true), ERROR_BUSY);

    EXPECT_NE(m_store->LastError().find("'" + m_path + "' is locked by another process"), std::string::npos)
        << m_store->LastError();
    EXPECT_NE(m_store->LastError().find("the wait of 50 ms"), std::string::npos) << m_store->LastError();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(m_store->SetValue("B", "", "x", true), ERROR_SUCCESS);
    EXPECT_EQ(m_store->LastError(), "") << "a later success clears it";
}

TEST_F(RegistryStoreFailure, OnADamagedTableOfKeysSaysTheFileIsDamaged)
{
    m_store.reset();
    DamageKeyTable(m_path);
    m_store = OpenedStore(RegistryStore::Open(m_path, kOtherFile));
    ASSERT_TRUE(m_store);
    std::string listing = "stale";

    EXPECT_EQ(m_store->Listing(listing), ERROR_BADDB);

    EXPECT_EQ(listing, "");
    EXPECT_NE(m_store->LastError().find("'" + m_path + "' is damaged"), std::string::npos) << m_store->LastError();
    EXPECT_NE(m_store->LastError().find(kOtherFile), std::string::npos) << m_store->LastError();
    EXPECT_NE(m_store->SetValue("B", "", "x", true), ERROR_SUCCESS);
    EXPECT_NE(m_store->LastError().find("is damaged"), std::string::npos) << m_store->LastError();
}

// Only a crafted or damaged file holds a path longer than a key path may be: listing it would
// print the path once for every key below it.
TEST_F(RegistryStoreFailure, AKeyChainDeeperThanAPathMayBeIsDamageNotACrashOrAFlood)
{
    m_store.reset();
    AddKeyChain(m_path, 60'000);
    m_store = OpenedStore(RegistryStore::Open(m_path));
    ASSERT_TRUE(m_store);
    std::string listing = "stale";

    EXPECT_EQ(m_store->Listing(listing), ERROR_BADDB);

    EXPECT_EQ(listing, "");
    EXPECT_NE(m_store->LastError().find("is damaged (a key path is longer than 1024 characters"), std::string::npos)
        << m_store->LastError();
    EXPECT_LT(m_store->LastError().size(), 600u);
}

TEST_F(RegistryStoreFailure, AKeyChainUpToTheLongestPathIsListedWhole)
{
    m_store.reset();
    constexpr int kDepth = RegistryStore::kMaxKeyPathLength / 2; // "a\a\...\a"
    AddKeyChain(m_path, kDepth);
    m_store = OpenedStore(RegistryStore::Open(m_path));
    ASSERT_TRUE(m_store);
    std::string listing;

    ASSERT_EQ(m_store->Listing(listing), ERROR_SUCCESS) << m_store->LastError();

    std::string deepest = "HKEY_CLASSES_ROOT";
    for (int i = 0; i < kDepth; ++i)
        deepest += "\\a";
    EXPECT_NE(listing.find("[" + deepest + "]\n\n"), std::string::npos);
    EXPECT_GT(listing.find("[HKEY_CLASSES_ROOT\\CLSID\\{A}]\n@=\"kept\"\n\n"), listing.find("[" + deepest + "]"))
        << "the whole chain, then the next key in order";
}

TEST_F(RegistryStoreFailure, APathLongerThanAPathMayBeIsRefusedAndCreatesNothing)
{
    const std::string longest(RegistryStore::kMaxKeyPathLength, 'k');

    EXPECT_EQ(m_store->CreateKey(longest), ERROR_SUCCESS);
    EXPECT_EQ(m_store->CreateKey(longest + "\\x"), ERROR_BAD_PATHNAME);
    EXPECT_EQ(m_store->SetValue(longest + "k", "", "x", true), ERROR_BAD_PATHNAME);
    std::vector<std::string> names;
    EXPECT_EQ(m_store->SubKeyNames("", names), ERROR_SUCCESS);
    EXPECT_EQ(names, (std::vector<std::string>{"CLSID", longest}));
}

} // namespace
