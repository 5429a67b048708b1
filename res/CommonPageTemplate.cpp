#include "res/CommonPageIds.h"
#include "res/DialogItems.h"
#include "res/DialogTemplates.h"
#include "res/Resource.h"

using namespace dialog_items;
namespace ids = common_page_ids;

namespace {
constexpr DialogItem kItems[] = {
    PushButton(ids::Reset01Light1, "Reset", 236, 20, 50, 14),
    PushButton(ids::Reset01Light3, "Reset", 236, 38, 50, 14),
    PushButton(ids::Reset02Light1, "Reset", 236, 56, 50, 14),
    PushButton(ids::Reset02Light3, "Reset", 236, 74, 50, 14),
    ReadOnlyField(ids::RunHours01Light1, 171, 20),
    ReadOnlyField(ids::RunHours01Light3, 171, 38),
    ReadOnlyField(ids::RunHours02Light1, 171, 56),
    ReadOnlyField(ids::RunHours02Light3, 171, 74),
    Label("hours", 214, 26, 18, 8),
    Label("hours", 214, 44, 18, 8),
    Label("hours", 214, 62, 18, 8),
    Label("hours", 214, 80, 18, 8),
    Label("nvo01Light1RunHr", 103, 22, 61, 8),
    Label("nvo01Light3RunHr", 103, 41, 61, 8),
    Label("nvo02Light1RunHr", 103, 60, 61, 8),
    Label("nvo02Light3RunHr", 103, 79, 61, 8),
    Field(ids::TimeBeforeOff, 18, 115),
    Label("Time on min \nlight before off", 19, 94, 50, 19),
    Label("s", 60, 121, 9, 8),
    Field(ids::TimeBeforeOn, 18, 150),
    Label("Time on min \nlight before on", 18, 132, 50, 18),
    Label("s", 60, 156, 9, 8),
    PushButton(ids::Read, "Read", 253, 179, 40, 14),
    PushButton(ids::Write, "Write", 253, 162, 40, 14),
    GroupBox("Static", 7, 7, 81, 168),
    GroupBox("Run hours", 94, 7, 199, 93),
    Label("Common times for light regulators. In automatic mode light will be turned off if level "
          "is on min in time given. Light will be turned on if over min light level in time given.",
          13, 15, 69, 73),
};
} // namespace

constinit const DialogTemplate kCommonPageTemplate{
    IDD_PROPPAGE6, "", 0, 0, kPageWidth, kPageHeight, WS_CHILD, kDialogFont, kDialogFontSize, kItems};
