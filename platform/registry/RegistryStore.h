#pragma once
// One registry file: a tree of keys below HKEY_CLASSES_ROOT, each key with string values
// (the default value has the empty name), kept in SQLite. Key and value names compare without
// regard to ASCII case; a key keeps the spelling it was created with.
//
// Every operation is atomic: it runs in a transaction of its own, or, between BeginGroup and
// EndGroup, inside that group's transaction, so that a crash or a second process never sees a
// half-done change. Writers wait up to kBusyTimeoutMs for each other.
//
// Key paths are relative to the root, names separated by '\'; "" is the root itself. A path
// is at most kMaxKeyPathLength characters long; a longer one is refused as a bad path.
// A store must not be used across fork(): a child opens its own.
#include "platform/registry/KeyStore.h"
#include "platform/registry/RegistryTypes.h"
#include "platform/registry/SqliteDatabase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RegistryStore : public KeyStore {
public:
    static constexpr int kBusyTimeoutMs = 10000;
    static constexpr std::size_t kMaxKeyPathLength = 1024;

    // For tests: how long an operation waits for another process's lock (kBusyTimeoutMs when
    // ms is 0). Takes effect for stores opened afterwards.
    static void SetLockWait(int ms);

    // Opens the registry file at path. A missing file is created with mode 0600, and missing
    // folders on the way with mode 0700. Fails with a message naming the file when it cannot
    // be opened or holds something other than a registry; such a file is not changed.
    // Where a message tells the user to use another file it says otherFile, which the caller
    // words after how it lets a file be chosen; null says "name another registry file".
    static Expected<std::unique_ptr<RegistryStore>> Open(const std::string& path, const char* otherFile = nullptr);
    // Opens an existing registry file for reading only: nothing is created or initialised, and
    // every write fails with ERROR_ACCESS_DENIED. Used for a store shared by all users.
    static Expected<std::unique_ptr<RegistryStore>> OpenReadOnly(const std::string& path,
                                                                 const char* otherFile = nullptr);
    // The same, except that a missing or empty file reads as a registry without keys, held in
    // memory: a look-up never creates or initialises a registry.
    static Expected<std::unique_ptr<RegistryStore>> OpenWithoutCreating(const std::string& path,
                                                                        const char* otherFile = nullptr);

    ~RegistryStore() override;
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& Path() const override { return m_db.Path(); }
    // Why the last operation failed, naming the file and saying what to do: locked by another
    // process, folder not writable, damaged file, and so on. Empty when the last operation, or
    // every operation of the group under way, succeeded or failed for a reason of the caller's
    // (a missing key, a bad path).
    const std::string& LastError() const override { return m_lastError; }

    LONG CreateKey(const std::string& path) override; // creates missing keys on the way
    LONG KeyExists(const std::string& path) override; // ERROR_SUCCESS or ERROR_FILE_NOT_FOUND
    LONG SetValue(const std::string& path, const std::string& name, const std::string& data, bool createKey) override;
    // The key must exist; data stays empty when the value is not set.
    LONG QueryValue(const std::string& path, const std::string& name, std::optional<std::string>& data) override;
    LONG SubKeyNames(const std::string& path, std::vector<std::string>& names) override; // sorted
    LONG DeleteKey(const std::string& path) override;                                    // only a key without subkeys
    LONG DeleteTree(const std::string& path) override; // the key and everything below it
    // The whole registry as REGEDIT4 text, keys in sorted order. In quoted strings a backslash
    // and a quote take a backslash, and a line feed, a carriage return and a NUL are written
    // \n, \r and \0; key names in section headers get the last three. Fails, with nothing
    // in text, when the file is damaged.
    LONG Listing(std::string& text) override;

    // Groups the operations up to EndGroup into one transaction; groups may nest.
    LONG BeginGroup() override;
    LONG EndGroup(bool commit) override;

private:
    explicit RegistryStore(SqliteDatabase db);
    static Expected<std::unique_ptr<RegistryStore>> Opened(Expected<SqliteDatabase> db);

    LONG Run(bool write, const std::function<LONG()>& body);
    LONG Begin(bool write);
    LONG End(bool commit);
    LONG Fail(const SqliteError& error);

    std::optional<std::int64_t> FindKey(const std::vector<std::string>& names);
    std::int64_t EnsureKey(const std::vector<std::string>& names);
    std::vector<std::int64_t> KeyAndDescendants(std::int64_t id);
    bool HasSubKeys(std::int64_t id);
    void RemoveKeys(const std::vector<std::int64_t>& ids);

    SqliteDatabase m_db;
    int m_depth = 0;
    std::string m_lastError;
};
