#pragma once
#include "platform/com/WinTypes.h"

#include <string>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Writes the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, upper-case)
// with its terminator into buffer. Returns the characters written including the terminator
// (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, char16_t* buffer, int bufferLength);

// The same registry form as 8-bit text.
std::string GuidToRegistryString(REFGUID guid);

// Parses the registry form; returns false on anything else.
bool GuidFromRegistryString(const std::string& text, GUID& guid);
