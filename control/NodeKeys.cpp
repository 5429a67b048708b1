#include "control/NodeKeys.h"

#include "platform/module/DebugTrace.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"

#include <cstring>
#include <optional>
#include <string>

NodeKeyRow g_NodeKeys[] = {
    {"ProgramID", "Generic Node"},
    {"TestID", "%1"},
    {nullptr, nullptr},
};

const char* const ZR3ProgramIdText = "94 5A 52 33 5F 36 62 2E";

namespace {
constexpr int GuidTextLength = 39; // registry form with its terminator

// "CLSID\{class identifier}\subkey", or nothing when the identifier cannot be formatted.
std::optional<std::string> NodeKeyPath(REFCLSID clsid, const char* subkeyName)
{
    char16_t wide[GuidTextLength];
    if (StringFromGUID2(clsid, wide, GuidTextLength) != GuidTextLength)
        return std::nullopt;
    std::string clsidText;
    for (int i = 0; i < GuidTextLength - 1; ++i)
        clsidText += static_cast<char>(wide[i]);
    return "CLSID\\" + clsidText + "\\" + subkeyName;
}
} // namespace

BOOL WriteKeyTable(const NodeKeyRow* table, HKEY key)
{
    for (const NodeKeyRow* row = table; row->subkey != nullptr; ++row) {
        const DWORD length = static_cast<DWORD>(std::strlen(row->value));
        if (RegSetValue(key, row->subkey, REG_SZ, row->value, length) != ERROR_SUCCESS) {
            TRACE("Error: failed setting key '%s' to value '%s'.\n", row->subkey, row->value);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL DeleteKeyTable(const NodeKeyRow* table, HKEY key)
{
    for (const NodeKeyRow* row = table; row->subkey != nullptr; ++row)
        RegDeleteKey(key, row->subkey);
    return TRUE;
}

BOOL RegisterNodeKey(REFCLSID clsid, const char* subkeyName)
{
    const auto path = NodeKeyPath(clsid, subkeyName);
    if (!path)
        return FALSE;
    // One transaction, kept even when a row fails: a process that dies half-way leaves the
    // Node key as it was, never with only some of its rows. Inside a caller's transaction (the
    // host's whole registration) it is a savepoint of that one, which decides in the end.
    RegistryTransaction transaction;
    HKEY key = nullptr;
    BOOL result = FALSE;
    if (RegCreateKey(HKEY_CLASSES_ROOT, path->c_str(), &key) == ERROR_SUCCESS) {
        result = WriteKeyTable(g_NodeKeys, key);
        RegCloseKey(key);
    }
    if (transaction.Commit() != ERROR_SUCCESS)
        return FALSE;
    return result;
}

BOOL UnregisterNodeKey(REFCLSID clsid, const char* subkeyName)
{
    const auto path = NodeKeyPath(clsid, subkeyName);
    if (!path)
        return FALSE;
    // One transaction, so that the Node key created on the way is never left behind.
    RegistryTransaction transaction;
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_CLASSES_ROOT, path->c_str(), &key) == ERROR_SUCCESS) {
        DeleteKeyTable(g_NodeKeys, key);
        RegDeleteKey(HKEY_CLASSES_ROOT, path->c_str());
        RegCloseKey(key);
    }
    transaction.Commit();
    return TRUE;
}
