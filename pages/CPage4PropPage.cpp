/*
 * Describes zone 1 as a set of constant tables and hands them to CZonePage as one layout. The
 * tables pair NVs with control ids and value kinds, and the written rows add the label and group
 * that name a field to the user. What remains here is the binding of controls to members and the
 * routing of the two buttons.
 */
#include "pages/CPage4PropPage.h"

#include "res/Zone1PageIds.h"

namespace {
namespace ids = zone1_page_ids;

// These texts are shared by the rows below, so that fields of one group are named alike.
constexpr const char* Lights1And2 = "Light 1 and 2";
constexpr const char* Light3 = "Light 3";
constexpr const char* AutoOnLights1And2 = "Automatic switch ON light 1 and 2";
constexpr const char* AutoOnLight3 = "Automatic switch ON light 3";
constexpr const char* VavActuator = "Vav actuator";

constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    {30, ids::Light1Level, ValueKind::Percent},     {32, ids::Light2Level, ValueKind::Percent},
    {26, ids::Light3Level, ValueKind::Percent},     {21, ids::NviSwitchLights1And2, ValueKind::Percent},
    {20, ids::NviSwitchLight3, ValueKind::Percent}, {23, ids::MeasuredLuxLevel, ValueKind::Uint16},
    Enumeration(10, ids::PirState, OccupancyTexts), {12, ids::TimerCountdown, ValueKind::TimeSec},
};

// The minimum is NV 55 and the maximum NV 54, so the numbers run against the order of the fields.
// Zone 2 has them the other way round, with 60 and 61.
constexpr ShownValue ConfigValuesBeforeFlags[] = {
    {25, ids::LightRampTime, ValueKind::TimeSec},
    {24, ids::MaintainedLuxLevel, ValueKind::Uint16},
    {55, ids::MinLightLevel, ValueKind::Percent},
    {54, ids::MaxLightLevel, ValueKind::Percent},
};

// The VAV state is read with the configuration but has no written row, so it is shown and not sent
// back.
constexpr ShownValue ConfigValuesAfterFlags[] = {
    {41, ids::VavHoldTime, ValueKind::TimeSec},
    {13, ids::SecondaryHoldTime, ValueKind::TimeSec},
    {48, ids::Light2Offset, ValueKind::Uint16},
    Enumeration(57, ids::VavState, VavStateTexts, 1),
};

// NV and control must agree with ConfigValuesBeforeFlags: CDevicePage finds a field's last read by
// both, and without a match it encodes the text instead of sending the bytes it read.
constexpr WrittenValue WrittenBeforeFlags[] = {
    {25, ids::LightRampTime, ValueKind::TimeSec, "Light ramp time", Lights1And2},
    {24, ids::MaintainedLuxLevel, ValueKind::Uint16, "Maintained lux level", Lights1And2},
    {55, ids::MinLightLevel, ValueKind::Percent, "Min light level", Lights1And2},
    {54, ids::MaxLightLevel, ValueKind::Percent, "Max light level", Lights1And2},
};

constexpr WrittenValue WrittenAfterFlags[] = {
    {41, ids::VavHoldTime, ValueKind::TimeSec, "Hold time", VavActuator},
    {13, ids::SecondaryHoldTime, ValueKind::TimeSec, "Secondary hold time", Lights1And2},
    {48, ids::Light2Offset, ValueKind::Uint16, "Light 2 offset", Lights1And2},
};

// The members are filled by position and several tables have the same row type, so two swapped
// tables could still compile. The last entry names the VAV state, which no written row does.
constexpr ZoneLayout Zone1Layout{
    LiveValues,
    ConfigValuesBeforeFlags,
    ConfigValuesAfterFlags,
    WrittenBeforeFlags,
    WrittenAfterFlags,
    {{{ids::AutoOnLights1And2, 0, AutoOnLights1And2, Lights1And2}, {ids::AutoOnLight3, 2, AutoOnLight3, Light3}}},
    {ids::VavState, "State", VavActuator},
};
} // namespace

// Messages without an entry here pass on to the map of CZonePage.
BEGIN_MESSAGE_MAP(CPage4PropPage, CZonePage)
ON_BN_CLICKED(ids::Read, &CPage4PropPage::PressRead)
ON_BN_CLICKED(ids::Write, &CPage4PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage4PropPage::CPage4PropPage() : CZonePage(PageId, PageId, Zone1Layout) {}

// The reference stays valid for the whole run, and the layout can be had without making a page.
const ZoneLayout& CPage4PropPage::Layout() { return Zone1Layout; }

void CPage4PropPage::DoDataExchange(CDataExchange* pDX)
{
    CZonePage::DoDataExchange(pDX);
    // The two automatic switch-on controls are bound to check box members, the others to edit
    // fields.
    DDX_Control(pDX, ids::VavState, m_edVavState);
    DDX_Control(pDX, ids::LightRampTime, m_edLightRampTime);
    DDX_Control(pDX, ids::Light2Offset, m_edLight2Offset);
    DDX_Control(pDX, ids::VavHoldTime, m_edVavHoldTime);
    DDX_Control(pDX, ids::SecondaryHoldTime, m_edSecondaryHoldTime);
    DDX_Control(pDX, ids::MinLightLevel, m_edMinLightLevel);
    DDX_Control(pDX, ids::MaxLightLevel, m_edMaxLightLevel);
    DDX_Control(pDX, ids::AutoOnLight3, m_chkAutoOnLight3);
    DDX_Control(pDX, ids::AutoOnLights1And2, m_chkAutoOnLight1And2);
    DDX_Control(pDX, ids::MaintainedLuxLevel, m_edMaintainedLuxLevel);
    DDX_Control(pDX, ids::TimerCountdown, m_edTimerCountdown);
    DDX_Control(pDX, ids::Light3Level, m_edLight3Level);
    DDX_Control(pDX, ids::Light1Level, m_edLight1Level);
    DDX_Control(pDX, ids::Light2Level, m_edLight2Level);
    DDX_Control(pDX, ids::PirState, m_edPirState);
    DDX_Control(pDX, ids::MeasuredLuxLevel, m_edMeasuredLuxLevel);
    DDX_Control(pDX, ids::NviSwitchLight3, m_edNviSwitchLight3);
    DDX_Control(pDX, ids::NviSwitchLights1And2, m_edNviSwitchLight1And2);
}
