#include "pages/CPage5PropPage.h"

namespace {
constexpr int IdWrite = 210;
constexpr int IdRead = 211;

constexpr const char* Lights1And2 = "Light 1 and 2";
constexpr const char* Light3 = "Light 3";
constexpr const char* AutoOnLights1And2 = "Automatic switch ON light 1 and 2";
constexpr const char* AutoOnLight3 = "Automatic switch ON light 3";
constexpr const char* Vav = "Vav";

// Unlike zone 1, the VAV state is refreshed with the live values.
constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {31, 232, Decoding::Percent},                        // Light 1 level
    {33, 233, Decoding::Percent},                        // Light 2 level
    {22, 235, Decoding::Percent},                        // Light 3 level
    {18, 223, Decoding::Percent},                        // nvi switch, lights 1 and 2
    {19, 234, Decoding::Percent},                        // nvi switch, light 3
    {27, 227, Decoding::Uint16},                         // Measured lux level
    {11, 224, Decoding::Enumeration, 0, OccupancyTexts}, // PIR state
    {14, 226, Decoding::TimeSec},                        // Timer countdown
    {56, 240, Decoding::Enumeration, 1, VavStateTexts},  // Vav, State
};

constexpr ShownValue ConfigValuesBeforeFlags[] = {
    {29, 239, Decoding::TimeSec}, // Light ramp time
    {28, 228, Decoding::Uint16},  // Maintained lux level
    {60, 229, Decoding::Percent}, // Min light level
    {61, 230, Decoding::Percent}, // Max light level
};

constexpr ShownValue ConfigValuesAfterFlags[] = {
    {43, 236, Decoding::TimeSec}, // Vav, Hold time
    {15, 225, Decoding::TimeSec}, // Secondary hold time
    {49, 231, Decoding::Uint16},  // Light 2 displacement
};

constexpr WrittenValue WrittenBeforeFlags[] = {
    {29, 239, FieldKind::TimeSec, "Light ramp time", Lights1And2},
    {28, 228, FieldKind::Uint16, "Maintained lux level", Lights1And2},
    {60, 229, FieldKind::Percent, "Min light level", Lights1And2},
    {61, 230, FieldKind::Percent, "Max light level", Lights1And2},
};

constexpr WrittenValue WrittenAfterFlags[] = {
    {43, 236, FieldKind::TimeSec, "Hold time", Vav},
    {15, 225, FieldKind::TimeSec, "Secondary hold time", Lights1And2},
    {49, 231, FieldKind::Uint16, "Light 2 displacement", Lights1And2},
};

constexpr ZoneLayout Zone2Layout{
    LiveValues,
    ConfigValuesBeforeFlags,
    ConfigValuesAfterFlags,
    WrittenBeforeFlags,
    WrittenAfterFlags,
    {{{237, 3, AutoOnLights1And2, Lights1And2}, {238, 5, AutoOnLight3, Light3}}},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage5PropPage, CZonePage)
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IdRead, &CPage5PropPage::ReadConfigValues)
ON_BN_CLICKED(IdWrite, &CPage5PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage5PropPage::CPage5PropPage() : CZonePage(PageId, PageId, Zone2Layout) {}

const ZoneLayout& CPage5PropPage::Layout() { return Zone2Layout; }

void CPage5PropPage::DoDataExchange(CDataExchange* pDX)
{
    CZonePage::DoDataExchange(pDX);
    DDX_Control(pDX, 240, m_edVavState);
    DDX_Control(pDX, 239, m_edLightRampTime);
    DDX_Control(pDX, 238, m_chkAutoOnLight3);
    DDX_Control(pDX, 237, m_chkAutoOnLight1And2);
    DDX_Control(pDX, 236, m_edVavHoldTime);
    DDX_Control(pDX, 225, m_edSecondaryHoldTime);
    DDX_Control(pDX, 229, m_edMinLightLevel);
    DDX_Control(pDX, 230, m_edMaxLightLevel);
    DDX_Control(pDX, 228, m_edMaintainedLuxLevel);
    DDX_Control(pDX, 231, m_edLight2Displacement);
    DDX_Control(pDX, 223, m_edNviSwitchLight1And2);
    DDX_Control(pDX, 234, m_edNviSwitchLight3);
    DDX_Control(pDX, 227, m_edMeasuredLuxLevel);
    DDX_Control(pDX, 224, m_edPirState);
    DDX_Control(pDX, 232, m_edLight1Level);
    DDX_Control(pDX, 233, m_edLight2Level);
    DDX_Control(pDX, 235, m_edLight3Level);
    DDX_Control(pDX, 226, m_edTimerCountdown);
}
