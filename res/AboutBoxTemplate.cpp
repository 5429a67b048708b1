#include "res/AboutBoxIds.h"
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"

using namespace dialog_items;

namespace {
constexpr DialogItem kItems[] = {
    {IDC_STATIC, ControlKind::Icon, "1", 10, 10, 20, 20, kChild | SS_ICON, 0},
    Label("ZR3_6a Control, Version 1.0", 40, 10, 170, 8),
    Label("Copyright (C) Room Control Systems", 40, 25, 170, 8),
    {about_box_ids::Ok, ControlKind::Button, "OK", 221, 7, 32, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
     0},
};
} // namespace

constinit const DialogTemplate kAboutBoxTemplate{
    IDD_ABOUTBOX_ZR3_6A, "About ZR3_6a Control", 34,    22, 260, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kDialogFont,         kDialogFontSize,        kItems};
