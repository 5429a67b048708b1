#pragma once
// Building blocks for the dialog templates, so that a template reads like a list of controls.
// Every control is a visible child window; positions and sizes are in dialog units.
#include "platform/module/ResourceSet.h"

namespace dialog_items {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kEditBase = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr const char* kDialogFont = "MS Sans Serif";
inline constexpr int kDialogFontSize = 8;
inline constexpr int kPageWidth = 300;
inline constexpr int kPageHeight = 200;

// Left-aligned static text without an id: labels, units and explanations.
constexpr DialogItem Label(const char* text, int x, int y, int cx, int cy, DWORD exStyle = 0)
{
    return {IDC_STATIC, ControlKind::Static, text, x, y, cx, cy, kChild | SS_LEFT, exStyle};
}

constexpr DialogItem GroupBox(const char* text, int x, int y, int cx, int cy)
{
    return {IDC_STATIC, ControlKind::GroupBox, text, x, y, cx, cy, kChild | BS_GROUPBOX, 0};
}

// An edit field with a border, a tab stop and horizontal scrolling; extraStyle adds
// ES_READONLY or an alignment, exStyle e.g. WS_EX_RIGHT.
constexpr DialogItem Edit(int id, int x, int y, int cx, int cy, DWORD extraStyle = 0, DWORD exStyle = 0)
{
    return {id, ControlKind::Edit, "", x, y, cx, cy, kEditBase | extraStyle, exStyle};
}

// A 40 x 14 edit field whose text is right-aligned through the extended style.
constexpr DialogItem Field(int id, int x, int y) { return Edit(id, x, y, 40, 14, 0, WS_EX_RIGHT); }

constexpr DialogItem ReadOnlyField(int id, int x, int y) { return Edit(id, x, y, 40, 14, ES_READONLY, WS_EX_RIGHT); }

constexpr DialogItem PushButton(int id, const char* text, int x, int y, int cx, int cy)
{
    return {id, ControlKind::Button, text, x, y, cx, cy, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0};
}

// A check box without text; its meaning is given by a label next to it.
constexpr DialogItem CheckBox(int id, int x, int y, int cx, int cy)
{
    return {id, ControlKind::CheckBox, "", x, y, cx, cy, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0};
}

} // namespace dialog_items
