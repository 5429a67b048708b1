/*
 * Turns handle-based registry calls into path-based calls on one process-wide store. A handle is a
 * number that stands for a key path in a table. A typical call resolves handle and subkey to a
 * full path, hands that path to the current store and copies the answer into the caller's buffer.
 * Handles hold paths and not database ids, so they stay in the table when another registry file
 * becomes current and then mean the same path there.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryStore.h"

#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::shared_ptr<KeyStore> g_file;  // the current registry file
// Kept apart from g_file so that a new wrapper can be put around the bare file and not around an
// earlier wrapper.
std::shared_ptr<KeyStore> g_store; // what the calls use: the file, or the wrapper in front of it
RegistryStoreWrapper g_wrapper;
std::map<std::uintptr_t, std::string> g_openKeys;
// Starts at 1, so no handle from the table is null, and only counts up, so a closed handle's
// number is not given out again.
std::uintptr_t g_nextHandle = 1;

void MakeCurrent(std::shared_ptr<KeyStore> file)
{
    g_file = std::move(file);
    // The wrapper is called only when there is a file to wrap. Until this assignment g_store still
    // holds the previous store, so that one is released after the new one is ready.
    g_store = g_file && g_wrapper ? g_wrapper(g_file) : g_file;
}

// An empty string means the root, while no value means the handle is not open; callers must keep
// the two apart.
std::optional<std::string> KeyPath(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return std::string();
    auto found = g_openKeys.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == g_openKeys.end())
        return std::nullopt;
    return found->second;
}

std::string Joined(const std::string& base, const char* subKey)
{
    if (subKey == nullptr || *subKey == '\0')
        return base;
    // Below the root no separator is added, because a leading backslash would make an empty first
    // name, which RegistryStore refuses. "CLSID" and "{A}" give "CLSID\{A}"; "" and "CLSID" give
    // "CLSID".
    return base.empty() ? std::string(subKey) : base + "\\" + subKey;
}

HKEY NewHandle(const std::string& path)
{
    // The root takes no table entry; its predefined handle is returned, which RegCloseKey accepts
    // any number of times.
    if (path.empty())
        return HKEY_CLASSES_ROOT;
    const std::uintptr_t handle = g_nextHandle++;
    g_openKeys[handle] = path;
    return reinterpret_cast<HKEY>(handle);
}

// Copies text with its terminator into buffer under the registry's size protocol.
template <class Size>
LONG CopyOut(const std::string& text, char* buffer, Size* size)
{
    const Size needed = static_cast<Size>(text.size() + 1);
    // Without a size a buffer cannot be bounded, so that pair is refused; with neither, the call
    // only tests that the value can be read.
    if (size == nullptr)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // The caller's size must be read before it is overwritten with the size needed. For "abc" and
    // a buffer of 3, *size becomes 4 and nothing is copied.
    const Size available = *size;
    *size = needed;
    if (buffer == nullptr)
        return ERROR_SUCCESS;
    if (available < needed)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

// Resolves key and subKey to a path on the open registry, or gives the error code.
LONG Resolve(HKEY key, const char* subKey, std::string& path)
{
    // Tested before the handle, so after ERROR_SUCCESS the callers may use g_store without a test
    // of their own.
    if (!g_store)
        return ERROR_BADDB;
    std::optional<std::string> base = KeyPath(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    path = Joined(*base, subKey);
    return ERROR_SUCCESS;
}

} // namespace

Expected<void> OpenCurrentRegistry(const std::string& path, const char* otherFile)
{
    MakeCurrent(TRY(RegistryStore::Open(path, otherFile)));
    return {};
}

Expected<void> OpenCurrentRegistryReadOnly(const std::string& path, const char* otherFile)
{
    MakeCurrent(TRY(RegistryStore::OpenWithoutCreating(path, otherFile)));
    return {};
}

void CloseCurrentRegistry() { MakeCurrent(nullptr); }

std::shared_ptr<KeyStore> CurrentRegistryStore() { return g_store; }

std::string CurrentRegistryPath() { return g_store ? g_store->Path() : std::string(); }

std::string RegistryLastError() { return g_store ? g_store->LastError() : std::string("No registry is open."); }

LONG RegCreateKey(HKEY key, const char* subKey, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    LONG status = Resolve(key, subKey, path);
    if (status == ERROR_SUCCESS)
        status = g_store->CreateKey(path);
    if (status == ERROR_SUCCESS)
        *result = NewHandle(path);
    return status;
}

LONG RegOpenKey(HKEY key, const char* subKey, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    LONG status = Resolve(key, subKey, path);
    if (status == ERROR_SUCCESS)
        status = g_store->KeyExists(path);
    if (status == ERROR_SUCCESS)
        *result = NewHandle(path);
    return status;
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    // erase gives the number of entries removed, so closing a handle twice gives
    // ERROR_INVALID_HANDLE the second time.
    return g_openKeys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* data, DWORD cbData)
{
    if (type != REG_SZ || data == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    const LONG status = Resolve(key, subKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    // strnlen stops at the first NUL or at cbData, so data need not be terminated: "abc" is stored
    // whether cbData is 3 or 4.
    return g_store->SetValue(path, "", std::string(data, strnlen(data, cbData)), true);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData)
{
    if (type != REG_SZ || data == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    const LONG status = Resolve(key, nullptr, path);
    if (status != ERROR_SUCCESS)
        return status;
    const char* text = reinterpret_cast<const char*>(data);
    // The key is not created here: if it was deleted after the handle was opened, RegistryStore
    // answers ERROR_FILE_NOT_FOUND.
    return g_store->SetValue(path, valueName ? valueName : "", std::string(text, strnlen(text, cbData)), false);
}

LONG RegQueryValue(HKEY key, const char* subKey, char* buffer, LONG* cb)
{
    std::string path;
    LONG status = Resolve(key, subKey, path);
    std::optional<std::string> data;
    if (status == ERROR_SUCCESS)
        status = g_store->QueryValue(path, "", data);
    if (status != ERROR_SUCCESS)
        return status;
    return CopyOut(data.value_or(""), buffer, cb);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* cbData)
{
    std::string path;
    LONG status = Resolve(key, nullptr, path);
    std::optional<std::string> value;
    if (status == ERROR_SUCCESS)
        status = g_store->QueryValue(path, valueName ? valueName : "", value);
    if (status != ERROR_SUCCESS)
        return status;
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = REG_SZ;
    return CopyOut(*value, reinterpret_cast<char*>(data), cbData);
}

LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD cchName)
{
    if (name == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    LONG status = Resolve(key, nullptr, path);
    std::vector<std::string> names;
    // The whole sorted list is read anew for each index, so a key added or deleted between two
    // calls shifts the indexes after it.
    if (status == ERROR_SUCCESS)
        status = g_store->SubKeyNames(path, names);
    if (status != ERROR_SUCCESS)
        return status;
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    return CopyOut(names[index], name, &cchName);
}

LONG RegDeleteKey(HKEY key, const char* subKey)
{
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    const LONG status = Resolve(key, subKey, path);
    return status == ERROR_SUCCESS ? g_store->DeleteKey(path) : status;
}

LONG RegDeleteTree(HKEY key, const char* subKey)
{
    std::string path;
    const LONG status = Resolve(key, subKey, path);
    return status == ERROR_SUCCESS ? g_store->DeleteTree(path) : status;
}

void SetRegistryStoreWrapper(RegistryStoreWrapper wrapper)
{
    g_wrapper = std::move(wrapper);
    // Wraps the bare file again, so wrappers replace each other and do not stack.
    MakeCurrent(g_file);
}
