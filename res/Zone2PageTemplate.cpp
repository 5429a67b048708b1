/*
 * Lays out the Zone 2 page as a constant table of controls, wrapped in a template under
 * IDD_PROPPAGE5. It has the same three boxes as the Zone 1 page, with frames of the same size and
 * place, and offers the same kinds of settings and values. The ids alias points at this page's own
 * namespace, so a row that reads the same as one in Zone 1 still names another number.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"
#include "res/Zone2PageIds.h"

using namespace dialog_items;
namespace ids = zone2_page_ids;

namespace {
// Rows copied from the Zone 1 table compile here only if the name exists in both headers: PirState
// does, and becomes 224 instead of 210, while Light2Offset is called Light2Displacement here.
// Positions differ by a few units in places, such as the light 3 check box at 17, 175 instead of
// 12, 172, so check each row when carrying a layout change across.
constexpr DialogItem kItems[] = {
    GroupBox("Light 1 and 2", 7, 7, 286, 118),
    GroupBox("Light 3", 7, 128, 101, 65),
    GroupBox("Vav", 116, 128, 62, 65),

    Label("Automatic\nswitch ON\nlight 1 and 2", 14, 27, 48, 24),
    CheckBox(ids::AutoOnLights1And2, 14, 53, 10, 10),
    Label("PIR state", 67, 23, 36, 8),
    ReadOnlyField(ids::PirState, 67, 33),
    Label("Secondary\nhold time", 67, 52, 36, 16),
    Field(ids::SecondaryHoldTime, 67, 70),
    Label("s", 109, 73, 8, 8),
    Label("Timer\ncountdown", 67, 87, 36, 16),
    ReadOnlyField(ids::TimerCountdown, 67, 105),
    Label("s", 109, 108, 8, 8),
    Label("nvi switch", 12, 95, 40, 8),
    ReadOnlyField(ids::NviSwitchLights1And2, 12, 105),
    Label("%", 54, 108, 8, 8),
    Label("Measured\nLux level", 124, 15, 36, 16),
    ReadOnlyField(ids::MeasuredLuxLevel, 124, 33),
    Label("Lux", 166, 36, 14, 8),
    Label("Maintained\nlux level", 124, 52, 40, 16),
    Field(ids::MaintainedLuxLevel, 124, 70),
    Label("Lux", 166, 73, 14, 8),
    Label("Light\nramp time", 125, 86, 36, 16),
    Field(ids::LightRampTime, 125, 104),
    Label("s", 167, 107, 8, 8),
    Label("Min\nlight level", 185, 15, 44, 16),
    Field(ids::MinLightLevel, 185, 33),
    Label("%", 227, 36, 8, 8),
    Label("Max\nlight level", 185, 52, 44, 16),
    Field(ids::MaxLightLevel, 185, 70),
    Label("%", 227, 73, 8, 8),
    Label("Light 2 displacement", 185, 95, 80, 8),
    Field(ids::Light2Displacement, 185, 105),
    Label("%", 227, 108, 8, 8),
    Label("Light 1 level", 240, 23, 50, 8),
    ReadOnlyField(ids::Light1Level, 240, 33),
    Label("%", 282, 36, 8, 8),
    Label("Light 2 level", 240, 60, 50, 8),
    ReadOnlyField(ids::Light2Level, 240, 70),
    Label("%", 282, 73, 8, 8),

    Label("Automatic\nswitch ON\nlight 3", 17, 149, 36, 24),
    CheckBox(ids::AutoOnLight3, 17, 175, 10, 10),
    Label("nvi switch", 57, 138, 40, 8),
    ReadOnlyField(ids::NviSwitchLight3, 57, 147),
    Label("%", 99, 150, 8, 8),
    Label("Light 3 level", 57, 165, 50, 8),
    ReadOnlyField(ids::Light3Level, 57, 174),
    Label("%", 99, 177, 8, 8),

    Label("Hold time", 124, 139, 36, 8),
    Field(ids::VavHoldTime, 124, 148),
    Label("s", 166, 151, 8, 8),
    Label("State", 124, 166, 20, 8),
    ReadOnlyField(ids::VavState, 124, 175),

    PushButton(ids::Write, "Write", 253, 162, 40, 14),
    PushButton(ids::Read, "Read", 253, 179, 40, 14),
};
} // namespace

constinit const DialogTemplate kZone2PageTemplate{
    IDD_PROPPAGE5, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
