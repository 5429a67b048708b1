#include "pages/CPage5PropPage.h"

#include "res/Zone2PageIds.h"

namespace {
namespace ids = zone2_page_ids;

constexpr const char* Lights1And2 = "Light 1 and 2";
constexpr const char* Light3 = "Light 3";
constexpr const char* AutoOnLights1And2 = "Automatic switch ON light 1 and 2";
constexpr const char* AutoOnLight3 = "Automatic switch ON light 3";
constexpr const char* Vav = "Vav";

// Unlike zone 1, the VAV state is refreshed with the live values.
constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {31, ids::Light1Level, Decoding::Percent},
    {33, ids::Light2Level, Decoding::Percent},
    {22, ids::Light3Level, Decoding::Percent},
    {18, ids::NviSwitchLights1And2, Decoding::Percent},
    {19, ids::NviSwitchLight3, Decoding::Percent},
    {27, ids::MeasuredLuxLevel, Decoding::Uint16},
    {11, ids::PirState, Decoding::Enumeration, 0, OccupancyTexts},
    {14, ids::TimerCountdown, Decoding::TimeSec},
    {56, ids::VavState, Decoding::Enumeration, 1, VavStateTexts},
};

constexpr ShownValue ConfigValuesBeforeFlags[] = {
    {29, ids::LightRampTime, Decoding::TimeSec},
    {28, ids::MaintainedLuxLevel, Decoding::Uint16},
    {60, ids::MinLightLevel, Decoding::Percent},
    {61, ids::MaxLightLevel, Decoding::Percent},
};

constexpr ShownValue ConfigValuesAfterFlags[] = {
    {43, ids::VavHoldTime, Decoding::TimeSec},
    {15, ids::SecondaryHoldTime, Decoding::TimeSec},
    {49, ids::Light2Displacement, Decoding::Uint16},
};

constexpr WrittenValue WrittenBeforeFlags[] = {
    {29, ids::LightRampTime, FieldKind::TimeSec, "Light ramp time", Lights1And2},
    {28, ids::MaintainedLuxLevel, FieldKind::Uint16, "Maintained lux level", Lights1And2},
    {60, ids::MinLightLevel, FieldKind::Percent, "Min light level", Lights1And2},
    {61, ids::MaxLightLevel, FieldKind::Percent, "Max light level", Lights1And2},
};

constexpr WrittenValue WrittenAfterFlags[] = {
    {43, ids::VavHoldTime, FieldKind::TimeSec, "Hold time", Vav},
    {15, ids::SecondaryHoldTime, FieldKind::TimeSec, "Secondary hold time", Lights1And2},
    {49, ids::Light2Displacement, FieldKind::Uint16, "Light 2 displacement", Lights1And2},
};

constexpr ZoneLayout Zone2Layout{
    LiveValues,
    ConfigValuesBeforeFlags,
    ConfigValuesAfterFlags,
    WrittenBeforeFlags,
    WrittenAfterFlags,
    {{{ids::AutoOnLights1And2, 3, AutoOnLights1And2, Lights1And2}, {ids::AutoOnLight3, 5, AutoOnLight3, Light3}}},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage5PropPage, CZonePage)
ON_BN_CLICKED(ids::Read, &CPage5PropPage::ReadConfigValues)
ON_BN_CLICKED(ids::Write, &CPage5PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage5PropPage::CPage5PropPage() : CZonePage(PageId, PageId, Zone2Layout) {}

const ZoneLayout& CPage5PropPage::Layout() { return Zone2Layout; }

void CPage5PropPage::DoDataExchange(CDataExchange* pDX)
{
    CZonePage::DoDataExchange(pDX);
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
