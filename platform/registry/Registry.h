#pragma once
// The registry calls the plug-in is written against, working on the process-wide current
// registry file. Handles are entries of a per-process table of open key paths; the same path
// may be open under several handles. Use from one thread.
#include "platform/base/Expected.h"
#include "platform/registry/RegistryTypes.h"

#include <functional>
#include <memory>
#include <string>

class KeyStore;

// Makes the registry file at path the current one. On failure, a message naming the file and
// what to do; the current registry then stays as it was. otherFile is as for
// RegistryStore::Open.
Expected<void> OpenCurrentRegistry(const std::string& path, const char* otherFile = nullptr);
// The same for a registry file that is only read; a missing or empty one reads as a registry
// without keys, and nothing is created (RegistryStore::OpenWithoutCreating).
Expected<void> OpenCurrentRegistryReadOnly(const std::string& path, const char* otherFile = nullptr);
void CloseCurrentRegistry();
std::shared_ptr<KeyStore> CurrentRegistryStore(); // null when none is open
std::string CurrentRegistryPath();                // "" when none is open
// Why the last failed call on the current registry failed, naming the file.
std::string RegistryLastError();

// Opens subKey below key, creating the missing keys on the way.
LONG RegCreateKey(HKEY key, const char* subKey, PHKEY result);
// Opens an existing subKey below key.
LONG RegOpenKey(HKEY key, const char* subKey, PHKEY result);
LONG RegCloseKey(HKEY key);

// Sets the default value of subKey (created when missing) to data[0, cbData); type must be REG_SZ.
LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* data, DWORD cbData);
// Sets the named value of key (null or "" names the default value) to the string in data, up
// to its terminator or cbData bytes; type must be REG_SZ.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);

// The default value of subKey as a terminated string; "" when the key has none. *cb is the
// buffer's size in bytes and receives the size needed, terminator included. A null buffer asks
// only for the size; a short one gives ERROR_MORE_DATA.
LONG RegQueryValue(HKEY key, const char* subKey, char* buffer, LONG* cb);
// A named value of key (null or "" names the default value); ERROR_FILE_NOT_FOUND when not set.
// Buffer protocol as RegQueryValue; *type receives REG_SZ.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);

// The name of the index-th subkey of key, in case-insensitive order; ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD cchName);

// Deletes subKey below key ("" is key itself). Fails with ERROR_ACCESS_DENIED while it has
// subkeys and with ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegDeleteKey(HKEY key, const char* subKey);
// Deletes subKey below key ("" or null is key itself) with all its subkeys and values.
LONG RegDeleteTree(HKEY key, const char* subKey);

// Puts what wrapper makes of the current registry file, and of every one made current later,
// in front of it: the registry calls then go through the wrapper, which may watch or refuse
// them. Null takes the wrapper away.
using RegistryStoreWrapper = std::function<std::shared_ptr<KeyStore>(std::shared_ptr<KeyStore> file)>;
void SetRegistryStoreWrapper(RegistryStoreWrapper wrapper);
