/*
 * Lays out the Movementdetector page as a constant table, wrapped in a template under
 * IDD_PROPPAGE2. Each of the two sensors has a box with an editable hold time and heartbeat time,
 * and a read-only countdown and state. One pair of Write and Read buttons serves both sensors.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/MovementDetectorPageIds.h"
#include "res/Resource.h"

using namespace dialog_items;
namespace ids = movement_detector_page_ids;

namespace {
// A unit label starts 42 units right of its field and 3 below its top: the field at 18, 37 is 40
// wide, so its "s" stands at 60, 40. The state field has no unit and is wider.
constexpr DialogItem kItems[] = {
    GroupBox("Pir sensor 1", 7, 7, 286, 55),
    Label("Hold time", 18, 27, 36, 8),
    Edit(ids::Pir1HoldTime, 18, 37, 40, 14, ES_RIGHT),
    Label("s", 60, 40, 8, 8),
    Label("Time countdown", 73, 27, 56, 8),
    Edit(ids::Pir1TimeCountdown, 73, 37, 40, 14, ES_RIGHT | ES_READONLY),
    Label("s", 115, 40, 8, 8),
    Label("State", 139, 27, 20, 8),
    Edit(ids::Pir1State, 139, 37, 70, 14, ES_LEFT | ES_READONLY),
    Label("Heartbeat time", 223, 27, 56, 8),
    Edit(ids::Pir1HeartbeatTime, 223, 37, 40, 14, ES_RIGHT),
    Label("s", 265, 40, 8, 8),

    GroupBox("Pir sensor 2", 7, 73, 286, 55),
    Label("Hold time", 19, 94, 36, 8),
    Edit(ids::Pir2HoldTime, 19, 104, 40, 14, ES_RIGHT),
    Label("s", 61, 107, 8, 8),
    Label("Time countdown", 73, 94, 56, 8),
    Edit(ids::Pir2TimeCountdown, 73, 104, 40, 14, ES_RIGHT | ES_READONLY),
    Label("s", 115, 107, 8, 8),
    Label("State", 139, 94, 20, 8),
    Edit(ids::Pir2State, 139, 104, 70, 14, ES_LEFT | ES_READONLY),
    Label("Heartbeat time", 223, 94, 56, 8),
    Edit(ids::Pir2HeartbeatTime, 223, 104, 40, 14, ES_RIGHT),
    Label("s", 265, 107, 8, 8),

    PushButton(ids::Write, "Write", 253, 162, 40, 14),
    PushButton(ids::Read, "Read", 253, 179, 40, 14),
};
} // namespace

constinit const DialogTemplate kMovementDetectorPageTemplate{
    IDD_PROPPAGE2, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
