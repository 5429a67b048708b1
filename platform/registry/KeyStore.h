#pragma once
// What the registry calls need of a registry file: a tree of keys below HKEY_CLASSES_ROOT,
// each with string values (the default value has the empty name). RegistryStore keeps one in
// SQLite; a wrapper may stand in front of it (SetRegistryStoreWrapper).
//
// Key paths are relative to the root, names separated by '\'; "" is the root itself.
#include "platform/registry/RegistryTypes.h"

#include <optional>
#include <string>
#include <vector>

class KeyStore {
public:
    virtual ~KeyStore() = default;

    virtual const std::string& Path() const = 0;
    // Why the last operation failed, naming the file and saying what to do; empty when it
    // succeeded or failed for a reason of the caller's (a missing key, a bad path).
    virtual const std::string& LastError() const = 0;

    virtual LONG CreateKey(const std::string& path) = 0; // creates missing keys on the way
    virtual LONG KeyExists(const std::string& path) = 0; // ERROR_SUCCESS or ERROR_FILE_NOT_FOUND
    virtual LONG SetValue(const std::string& path, const std::string& name, const std::string& data,
                          bool createKey) = 0;
    // The key must exist; data stays empty when the value is not set.
    virtual LONG QueryValue(const std::string& path, const std::string& name, std::optional<std::string>& data) = 0;
    virtual LONG SubKeyNames(const std::string& path, std::vector<std::string>& names) = 0; // sorted
    virtual LONG DeleteKey(const std::string& path) = 0;  // only a key without subkeys
    virtual LONG DeleteTree(const std::string& path) = 0; // the key and everything below it
    // The whole registry as REGEDIT4 text, keys in sorted order.
    virtual LONG Listing(std::string& text) = 0;

    // Groups the operations up to EndGroup into one transaction; groups may nest.
    virtual LONG BeginGroup() = 0;
    virtual LONG EndGroup(bool commit) = 0;
};
