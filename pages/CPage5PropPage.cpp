/*
 * Describes zone 2 to CZonePage in the same form as zone 1, with its own NVs and control ids. The
 * tables decide which fields are refreshed, which are read as configuration and which are written,
 * and Zone2Layout joins them for the constructor and for Layout. The code below them binds the
 * controls and routes the two buttons. A change to the zone 1 tables does not reach this page.
 */
#include "pages/CPage5PropPage.h"

#include "res/Zone2PageIds.h"

namespace {
namespace ids = zone2_page_ids;

constexpr const char* Lights1And2 = "Light 1 and 2";
constexpr const char* Light3 = "Light 3";
constexpr const char* AutoOnLights1And2 = "Automatic switch ON light 1 and 2";
constexpr const char* AutoOnLight3 = "Automatic switch ON light 3";
// Zone 1 calls this group "Vav actuator", so the same hold time is named differently for the two
// zones.
constexpr const char* Vav = "Vav";

// Unlike zone 1, the VAV state is refreshed with the live values.
constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    {31, ids::Light1Level, ValueKind::Percent},       {33, ids::Light2Level, ValueKind::Percent},
    {22, ids::Light3Level, ValueKind::Percent},       {18, ids::NviSwitchLights1And2, ValueKind::Percent},
    {19, ids::NviSwitchLight3, ValueKind::Percent},   {27, ids::MeasuredLuxLevel, ValueKind::Uint16},
    Enumeration(11, ids::PirState, OccupancyTexts),   {14, ids::TimerCountdown, ValueKind::TimeSec},
    Enumeration(56, ids::VavState, VavStateTexts, 1),
};

// Here the minimum comes first in number too: an entry for the minimum light level goes to NV 60,
// one for the maximum to NV 61.
constexpr ShownValue ConfigValuesBeforeFlags[] = {
    {29, ids::LightRampTime, ValueKind::TimeSec},
    {28, ids::MaintainedLuxLevel, ValueKind::Uint16},
    {60, ids::MinLightLevel, ValueKind::Percent},
    {61, ids::MaxLightLevel, ValueKind::Percent},
};

// The VAV state is absent, as it stands among the live values. A tick may replace its text at no
// cost, because it has no written row and so no entry to lose.
constexpr ShownValue ConfigValuesAfterFlags[] = {
    {43, ids::VavHoldTime, ValueKind::TimeSec},
    {15, ids::SecondaryHoldTime, ValueKind::TimeSec},
    {49, ids::Light2Displacement, ValueKind::Uint16},
};

constexpr WrittenValue WrittenBeforeFlags[] = {
    {29, ids::LightRampTime, ValueKind::TimeSec, "Light ramp time", Lights1And2},
    {28, ids::MaintainedLuxLevel, ValueKind::Uint16, "Maintained lux level", Lights1And2},
    {60, ids::MinLightLevel, ValueKind::Percent, "Min light level", Lights1And2},
    {61, ids::MaxLightLevel, ValueKind::Percent, "Max light level", Lights1And2},
};

// These rows repeat the NV, control and kind of ConfigValuesAfterFlags. A kind changed in one
// table alone would show a value by one rule and write it by another.
constexpr WrittenValue WrittenAfterFlags[] = {
    {43, ids::VavHoldTime, ValueKind::TimeSec, "Hold time", Vav},
    {15, ids::SecondaryHoldTime, ValueKind::TimeSec, "Secondary hold time", Lights1And2},
    {49, ids::Light2Displacement, ValueKind::Uint16, "Light 2 displacement", Lights1And2},
};

// The order of the tables must follow the members of ZoneLayout. The check boxes carry 3 and 5
// where zone 1 has 0 and 2, so this line cannot be copied between the zones. The VAV state is
// named here although ShowValues reports no failed reads.
constexpr ZoneLayout Zone2Layout{
    LiveValues,
    ConfigValuesBeforeFlags,
    ConfigValuesAfterFlags,
    WrittenBeforeFlags,
    WrittenAfterFlags,
    {{{ids::AutoOnLights1And2, 3, AutoOnLights1And2, Lights1And2}, {ids::AutoOnLight3, 5, AutoOnLight3, Light3}}},
    {ids::VavState, "State", Vav},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage5PropPage, CZonePage)
ON_BN_CLICKED(ids::Read, &CPage5PropPage::PressRead)
ON_BN_CLICKED(ids::Write, &CPage5PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage5PropPage::CPage5PropPage() : CZonePage(PageId, PageId, Zone2Layout) {}

// This is the same object the constructor passes on, so a caller sees exactly the tables the page
// works with.
const ZoneLayout& CPage5PropPage::Layout() { return Zone2Layout; }

void CPage5PropPage::DoDataExchange(CDataExchange* pDX)
{
    CZonePage::DoDataExchange(pDX);
    // A new control needs a binding here as well as its table row. An edit field bound to a CEdit
    // can tell CDevicePage whether the user changed it.
    DDX_Control(pDX, ids::VavState, m_edVavState);
    DDX_Control(pDX, ids::LightRampTime, m_edLightRampTime);
    DDX_Control(pDX, ids::AutoOnLight3, m_chkAutoOnLight3);
    DDX_Control(pDX, ids::AutoOnLights1And2, m_chkAutoOnLight1And2);
    DDX_Control(pDX, ids::VavHoldTime, m_edVavHoldTime);
    DDX_Control(pDX, ids::SecondaryHoldTime, m_edSecondaryHoldTime);
    DDX_Control(pDX, ids::MinLightLevel, m_edMinLightLevel);
    DDX_Control(pDX, ids::MaxLightLevel, m_edMaxLightLevel);
    DDX_Control(pDX, ids::MaintainedLuxLevel, m_edMaintainedLuxLevel);
    DDX_Control(pDX, ids::Light2Displacement, m_edLight2Displacement);
    DDX_Control(pDX, ids::NviSwitchLights1And2, m_edNviSwitchLight1And2);
    DDX_Control(pDX, ids::NviSwitchLight3, m_edNviSwitchLight3);
    DDX_Control(pDX, ids::MeasuredLuxLevel, m_edMeasuredLuxLevel);
    DDX_Control(pDX, ids::PirState, m_edPirState);
    DDX_Control(pDX, ids::Light1Level, m_edLight1Level);
    DDX_Control(pDX, ids::Light2Level, m_edLight2Level);
    DDX_Control(pDX, ids::Light3Level, m_edLight3Level);
    DDX_Control(pDX, ids::TimerCountdown, m_edTimerCountdown);
}
