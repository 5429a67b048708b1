/*
 * Lays out the Manual control page as a constant table of controls, wrapped in a template under
 * IDD_PROPPAGE7. Each pair of switches gets a box with two editable times, one read-only nvi value
 * and two read-only nvo values. The two buttons below the boxes serve the page as a whole.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/ManualControlPageIds.h"
#include "res/Resource.h"

using namespace dialog_items;
namespace ids = manual_control_page_ids;

namespace {
// The fields for switches 3 and 4 sit 83 units below their partners (33 becomes 116, 60 becomes
// 143), while the frame moves 82, from 7 to 89. A change to one half needs the same change in the
// other to keep them alike.
constexpr DialogItem kItems[] = {
    Field(ids::LongPushTime12, 24, 33),
    Label("Long push time", 24, 25, 49, 8),
    Label("s", 65, 39, 9, 8),
    Field(ids::RampTime12, 24, 60),
    Label("Sw ramp time", 24, 50, 43, 8),
    Label("s", 65, 65, 9, 8),
    GroupBox("Switch 1 and 2", 7, 7, 286, 79),
    ReadOnlyField(ids::NviSwitch1, 155, 33),
    Label("nvi switch 1", 155, 25, 38, 8),
    Label("%", 197, 39, 9, 8),
    ReadOnlyField(ids::NvoSwitch1, 222, 33),
    Label("nvo switch 1", 222, 25, 41, 8),
    Label("%", 263, 39, 9, 8),
    ReadOnlyField(ids::NvoSwitch2, 222, 60),
    Label("nvo switch 2", 222, 50, 41, 8),
    Label("%", 263, 65, 9, 8),
    Field(ids::LongPushTime34, 24, 116),
    Label("Long push time", 24, 108, 49, 8),
    Label("s", 65, 121, 9, 8),
    Field(ids::RampTime34, 24, 143),
    Label("Sw ramp time", 24, 132, 43, 8),
    Label("s", 65, 148, 9, 8),
    GroupBox("Switch 3 and 4", 7, 89, 286, 79),
    ReadOnlyField(ids::NviSwitch3, 155, 116),
    Label("nvi switch 3", 155, 108, 38, 8),
    Label("%", 197, 121, 9, 8),
    ReadOnlyField(ids::NvoSwitch3, 222, 116),
    Label("nvo switch 3", 222, 108, 41, 8),
    Label("%", 263, 121, 9, 8),
    ReadOnlyField(ids::NvoSwitch4, 222, 143),
    Label("nvo switch 4", 222, 132, 41, 8),
    Label("%", 263, 148, 9, 8),
    PushButton(ids::Read, "Read", 253, 179, 40, 14),
    PushButton(ids::Write, "Write", 210, 179, 40, 14),
};
} // namespace

constinit const DialogTemplate kManualControlPageTemplate{
    IDD_PROPPAGE7, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
