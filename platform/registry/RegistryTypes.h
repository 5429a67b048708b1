#pragma once
// Handles, value types and result codes of the registry calls.
#include "platform/com/WinTypes.h"

#include <cstdint>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

// The root every key lives under. It is always open and closing it does nothing.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});

constexpr DWORD REG_SZ = 1;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2; // the key or value does not exist
constexpr LONG ERROR_ACCESS_DENIED = 5;  // key has subkeys, root key, or read-only file
constexpr LONG ERROR_INVALID_HANDLE = 6; // not an open key
constexpr LONG ERROR_WRITE_FAULT = 29;   // a write refused in front of the file
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161; // empty key name inside a path, or leading '\'
constexpr LONG ERROR_BUSY = 170;         // another process held the registry too long
constexpr LONG ERROR_MORE_DATA = 234;    // the caller's buffer is too small
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009; // no registry open, or the file could not be read or written
