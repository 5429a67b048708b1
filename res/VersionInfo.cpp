/*
 * Holds the module's version resource as constant data.
 */
#include "res/VersionInfo.h"

namespace {
constexpr VersionEntry kStrings[] = {
    {"CompanyName", "Room Control Systems"},
    {"FileDescription", "ZR3_6a ActiveX Control Module"},
    {"FileVersion", "1, 0, 0, 1"},
    {"InternalName", "ZR3_6A"},
    {"LegalCopyright", "Copyright (C) Room Control Systems"},
    {"OriginalFilename", "ZR3_6a.OCX"},
    {"ProductName", "ZR3_6a ActiveX Control Module"},
    {"ProductVersion", "1, 0, 0, 1"},
    {"OLESelfRegister", ""},
};
} // namespace

// The version stands here as numbers and in the FileVersion and ProductVersion rows as text;
// neither is derived from the other, so change them together.
constinit const VersionResource kVersionInfo{{1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409, 1200, kStrings};
