/*
 * Offers the registry by path and std::string, hiding handles and buffer sizes. Values are read
 * and written through short-lived handles or directly below the root, while key names and the
 * listing come straight from the current store.
 */
#include "platform/registry/RegistryPaths.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

std::optional<std::string> ReadDefaultValue(const std::string& path) { return ReadNamedValue(path, ""); }

std::optional<std::string> ReadNamedValue(const std::string& path, const std::string& valueName)
{
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::string> value;
    DWORD size = 0;
    // The first query has no buffer and only fetches the size; an unset value fails here and the
    // result stays empty.
    if (RegQueryValueEx(key, valueName.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        std::string text(size, '\0');
        if (RegQueryValueEx(key, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) ==
            ERROR_SUCCESS) {
            // The size includes the terminator, so it is at least 1: "abc" gives 4 and is cut back
            // to 3 characters.
            text.resize(size - 1);
            value = text;
        }
    }
    // Reached whether or not a value was found, so the handle does not stay in the table.
    RegCloseKey(key);
    return value;
}

std::vector<std::string> ReadSubKeyNames(const std::string& path)
{
    std::vector<std::string> names;
    // One store call gives the whole list; RegEnumKey would fetch it again for each index.
    if (auto store = CurrentRegistryStore())
        store->SubKeyNames(path, names);
    return names;
}

LONG WriteDefaultValue(const std::string& path, const std::string& text)
{
    return RegSetValue(HKEY_CLASSES_ROOT, path.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
}

LONG WriteNamedValue(const std::string& path, const std::string& valueName, const std::string& text)
{
    HKEY key = nullptr;
    // RegSetValueEx does not create keys, so the key is created or opened first.
    LONG status = RegCreateKey(HKEY_CLASSES_ROOT, path.c_str(), &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueEx(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status;
}

LONG DeleteKeyTree(const std::string& path)
{
    const LONG status = RegDeleteTree(HKEY_CLASSES_ROOT, path.c_str());
    // Makes deletion repeatable. An empty path means the root, so callers must rule it out unless
    // they mean the whole registry.
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

std::string RegistryListing()
{
    std::string text;
    if (auto store = CurrentRegistryStore())
        store->Listing(text);
    return text;
}
