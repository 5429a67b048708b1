/*
 * Lays out the Zone 1 page as a constant table of controls, wrapped in a template under
 * IDD_PROPPAGE4. Three boxes hold the settings and values for lights 1 and 2, for light 3 and for
 * the Vav actuator. Rows built with Field can be edited, those built with ReadOnlyField only show
 * a value, and the check boxes switch the automatic mode of the lights.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"
#include "res/Zone1PageIds.h"

using namespace dialog_items;
namespace ids = zone1_page_ids;

namespace {
// Captions and units are separate labels, so moving a field means moving them too. A unit stands
// 42 units right of its field and 3 lower: the hold time at 67, 70 has its "s" at 109, 73. A
// caption gets 8 units of height for each line of text, so two lines need 16 and three need 24.
// The buttons end at 253 + 40 = 293, level with the right edge of the top box at 7 + 286.
constexpr DialogItem kItems[] = {
    GroupBox("Light 1 and 2", 7, 7, 286, 118),
    GroupBox("Light 3", 7, 128, 101, 65),
    GroupBox("Vav actuator", 116, 128, 62, 65),

    Label("Automatic\nswitch ON\nlight 1 and 2", 17, 32, 48, 24),
    CheckBox(ids::AutoOnLights1And2, 17, 58, 10, 10),
    Label("PIR state", 67, 23, 36, 8),
    ReadOnlyField(ids::PirState, 67, 33),
    Label("Secondary\nhold time", 67, 52, 36, 16),
    Field(ids::SecondaryHoldTime, 67, 70),
    Label("s", 109, 73, 8, 8),
    Label("Timer\ncountdown", 67, 87, 36, 16),
    ReadOnlyField(ids::TimerCountdown, 67, 105),
    Label("s", 109, 108, 8, 8),
    Label("nvi switch", 12, 94, 40, 8),
    ReadOnlyField(ids::NviSwitchLights1And2, 12, 104),
    Label("%", 54, 107, 8, 8),
    Label("Measured\nLux level", 124, 15, 36, 16),
    ReadOnlyField(ids::MeasuredLuxLevel, 124, 33),
    Label("Lux", 166, 36, 14, 8),
    Label("Maintained\nlux level", 124, 52, 40, 16),
    Field(ids::MaintainedLuxLevel, 124, 70),
    Label("Lux", 166, 73, 14, 8),
    Label("Light\nramp time", 125, 87, 36, 16),
    Field(ids::LightRampTime, 125, 105),
    Label("s", 167, 108, 8, 8),
    Label("Min\nlight level", 185, 15, 44, 16),
    Field(ids::MinLightLevel, 185, 33),
    Label("%", 227, 36, 8, 8),
    Label("Max\nlight level", 185, 52, 44, 16),
    Field(ids::MaxLightLevel, 185, 70),
    Label("%", 227, 73, 8, 8),
    Label("Light 2 offset", 185, 95, 56, 8),
    Field(ids::Light2Offset, 185, 105),
    Label("%", 227, 108, 8, 8),
    Label("Light 1 level", 240, 23, 50, 8),
    ReadOnlyField(ids::Light1Level, 240, 33),
    Label("%", 282, 36, 8, 8),
    Label("Light 2 level", 240, 60, 50, 8),
    ReadOnlyField(ids::Light2Level, 240, 70),
    Label("%", 282, 73, 8, 8),

    Label("Automatic\nswitch ON\nlight 3", 12, 146, 36, 24),
    CheckBox(ids::AutoOnLight3, 12, 172, 10, 10),
    Label("nvi switch", 53, 140, 40, 8),
    ReadOnlyField(ids::NviSwitchLight3, 53, 149),
    Label("%", 95, 152, 8, 8),
    Label("Light 3 level", 53, 166, 50, 8),
    ReadOnlyField(ids::Light3Level, 53, 175),
    Label("%", 95, 178, 8, 8),

    Label("Hold time", 124, 139, 36, 8),
    Field(ids::VavHoldTime, 124, 148),
    Label("s", 166, 151, 8, 8),
    Label("State", 124, 166, 20, 8),
    ReadOnlyField(ids::VavState, 124, 175),

    PushButton(ids::Write, "Write", 253, 162, 40, 14),
    PushButton(ids::Read, "Read", 253, 179, 40, 14),
};
} // namespace

constinit const DialogTemplate kZone1PageTemplate{
    IDD_PROPPAGE4, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
