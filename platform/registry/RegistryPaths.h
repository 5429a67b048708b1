#pragma once
// Reads and writes of the current registry by key path below HKEY_CLASSES_ROOT ("CLSID\{...}"),
// for C++ callers. They go through the Reg* calls.
#include "platform/registry/RegistryTypes.h"

#include <optional>
#include <string>
#include <vector>

// Empty when the key does not exist or has no default value.
std::optional<std::string> ReadDefaultValue(const std::string& path);
// Empty when the key or the value does not exist.
std::optional<std::string> ReadNamedValue(const std::string& path, const std::string& valueName);
// In case-insensitive order; empty when the key does not exist.
std::vector<std::string> ReadSubKeyNames(const std::string& path);

// Sets the default value of the key at path, creating the key when missing.
LONG WriteDefaultValue(const std::string& path, const std::string& text);
// Sets a named value of the key at path, creating the key when missing.
LONG WriteNamedValue(const std::string& path, const std::string& valueName, const std::string& text);
// Deletes the key at path with everything below it; a key that does not exist counts as deleted.
LONG DeleteKeyTree(const std::string& path);

// The whole current registry as REGEDIT4 text: "REGEDIT4", a blank line, then one section per
// key in sorted order: "[HKEY_CLASSES_ROOT\path]", @="default", "name"="value", a blank line.
// Empty when no registry is open or it cannot be read (RegistryLastError tells why).
std::string RegistryListing();
