#pragma once
// The resources a module carries, as plain data: dialog templates, strings, bitmaps, icons,
// its type-library description and its version information.
#include "platform/com/Guid.h"

#include <cstdint>
#include <span>

// Window styles and control styles used in dialog templates (the values are those of the
// platform the templates were laid out for, so that templates read as they were written).
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFONT = 0x0040;

constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_RIGHT = 0x00001000;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_GROUPBOX = 0x0007;

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;

constexpr int IDC_STATIC = -1;

enum class ControlKind { Static, Edit, Button, CheckBox, GroupBox, Icon };

// One control of a dialog template. Position and size are in dialog units.
// For an Icon control, text holds the icon's resource id as decimal text ("1").
struct DialogItem {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

struct DialogTemplate {
    int id;
    const char* caption; // empty for a page template
    int x, y, cx, cy;    // dialog units
    DWORD style;
    const char* fontName;
    int fontPointSize;
    std::span<const DialogItem> items;
};

struct StringResource {
    int id;
    const char* text;
};

// A palette bitmap: indices row by row from the top, one byte per pixel.
struct BitmapResource {
    int id;
    int width, height;
    std::span<const std::uint32_t> palette; // 0x00RRGGBB
    std::span<const std::uint8_t> pixels;   // width * height palette indices
};

struct IconImage {
    int size;                              // square: 32 or 16
    std::span<const std::uint32_t> pixels; // 0xAARRGGBB, size * size
};

struct IconResource {
    int id;
    std::span<const IconImage> images;
};

struct TypeLibElement {
    const char* kind; // "library", "dispinterface", "coclass"
    const char* name;
    GUID guid;
    const char* helpString;
};

struct TypeLibResource {
    GUID libid;
    WORD majorVersion, minorVersion;
    const char* helpFile;
    std::span<const TypeLibElement> elements;
};

struct VersionEntry {
    const char* key;
    const char* value;
};

struct VersionResource {
    WORD fileVersion[4];
    WORD productVersion[4];
    WORD language; // 0x0409 U.S. English
    WORD codePage; // 1200 Unicode
    std::span<const VersionEntry> strings;
};

struct ResourceSet {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const BitmapResource> bitmaps;
    std::span<const IconResource> icons;
    const TypeLibResource* typeLib;
    const VersionResource* version;

    const DialogTemplate* FindDialog(int id) const;
    const char* FindString(int id) const; // null when absent
    const BitmapResource* FindBitmap(int id) const;
    const IconResource* FindIcon(int id) const;
};
