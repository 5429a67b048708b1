#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"

using namespace dialog_items;

namespace {
constexpr DialogItem kItems[] = {
    GroupBox("Light 1 and 2", 7, 7, 286, 118),
    GroupBox("Light 3", 7, 128, 101, 65),
    GroupBox("Vav", 116, 128, 62, 65),

    Label("Automatic\nswitch ON\nlight 1 and 2", 14, 27, 48, 24),
    CheckBox(237, 14, 53, 10, 10),
    Label("PIR state", 67, 23, 36, 8),
    ReadOnlyField(224, 67, 33),
    Label("Secondary\nhold time", 67, 52, 36, 16),
    Field(225, 67, 70),
    Label("s", 109, 73, 8, 8),
    Label("Timer\ncountdown", 67, 87, 36, 16),
    ReadOnlyField(226, 67, 105),
    Label("s", 109, 108, 8, 8),
    Label("nvi switch", 12, 95, 40, 8),
    ReadOnlyField(223, 12, 105),
    Label("%", 54, 108, 8, 8),
    Label("Measured\nLux level", 124, 15, 36, 16),
    ReadOnlyField(227, 124, 33),
    Label("Lux", 166, 36, 14, 8),
    Label("Maintained\nlux level", 124, 52, 40, 16),
    Field(228, 124, 70),
    Label("Lux", 166, 73, 14, 8),
    Label("Light\nramp time", 125, 86, 36, 16),
    Field(239, 125, 104),
    Label("s", 167, 107, 8, 8),
    Label("Min\nlight level", 185, 15, 44, 16),
    Field(229, 185, 33),
    Label("%", 227, 36, 8, 8),
    Label("Max\nlight level", 185, 52, 44, 16),
    Field(230, 185, 70),
    Label("%", 227, 73, 8, 8),
    Label("Light 2 displacement", 185, 95, 80, 8),
    Field(231, 185, 105),
    Label("%", 227, 108, 8, 8),
    Label("Light 1 level", 240, 23, 50, 8),
    ReadOnlyField(232, 240, 33),
    Label("%", 282, 36, 8, 8),
    Label("Light 2 level", 240, 60, 50, 8),
    ReadOnlyField(233, 240, 70),
    Label("%", 282, 73, 8, 8),

    Label("Automatic\nswitch ON\nlight 3", 17, 149, 36, 24),
    CheckBox(238, 17, 175, 10, 10),
    Label("nvi switch", 57, 138, 40, 8),
    ReadOnlyField(234, 57, 147),
    Label("%", 99, 150, 8, 8),
    Label("Light 3 level", 57, 165, 50, 8),
    ReadOnlyField(235, 57, 174),
    Label("%", 99, 177, 8, 8),

    Label("Hold time", 124, 139, 36, 8),
    Field(236, 124, 148),
    Label("s", 166, 151, 8, 8),
    Label("State", 124, 166, 20, 8),
    ReadOnlyField(240, 124, 175),

    PushButton(210, "Write", 253, 162, 40, 14),
    PushButton(211, "Read", 253, 179, 40, 14),
};
} // namespace

constinit const DialogTemplate kZone2PageTemplate{
    IDD_PROPPAGE5, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
