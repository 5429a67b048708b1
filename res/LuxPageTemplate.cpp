/*
 * Lays out the Lux page as a constant table of two sensor boxes, which the template at the end
 * ties to IDD_PROPPAGE3.
 */
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/LuxPageIds.h"
#include "res/Resource.h"

using namespace dialog_items;
namespace ids = lux_page_ids;

namespace {
// The rows of sensor 2 repeat those of sensor 1 67 units lower, so the level field at y 37 returns
// at 104.
constexpr DialogItem kItems[] = {
    GroupBox("Lux sensor 1", 7, 7, 286, 55),
    Label("Measured level", 31, 27, 56, 8),
    Edit(ids::Sensor1MeasuredLevel, 31, 37, 40, 14, ES_RIGHT | ES_READONLY),
    Label("Lux", 73, 40, 14, 8),

    GroupBox("Lux sensor 2", 7, 73, 286, 55),
    Label("Measured level", 31, 94, 56, 8),
    Edit(ids::Sensor2MeasuredLevel, 31, 104, 40, 14, ES_RIGHT | ES_READONLY),
    Label("Lux", 73, 107, 14, 8),
};
} // namespace

constinit const DialogTemplate kLuxPageTemplate{
    IDD_PROPPAGE3, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
