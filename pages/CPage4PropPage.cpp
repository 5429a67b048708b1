#include "pages/CPage4PropPage.h"

namespace {
constexpr int IdRead = 223;
constexpr int IdWrite = 224;

constexpr const char* Lights1And2 = "Light 1 and 2";
constexpr const char* Light3 = "Light 3";
constexpr const char* AutoOnLights1And2 = "Automatic switch ON light 1 and 2";
constexpr const char* AutoOnLight3 = "Automatic switch ON light 3";
constexpr const char* VavActuator = "Vav actuator";

constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {30, 219, Decoding::Percent},                        // Light 1 level
    {32, 220, Decoding::Percent},                        // Light 2 level
    {26, 221, Decoding::Percent},                        // Light 3 level
    {21, 207, Decoding::Percent},                        // nvi switch, lights 1 and 2
    {20, 211, Decoding::Percent},                        // nvi switch, light 3
    {23, 214, Decoding::Uint16},                         // Measured lux level
    {10, 210, Decoding::Enumeration, 0, OccupancyTexts}, // PIR state
    {12, 213, Decoding::TimeSec},                        // Timer countdown
};

constexpr ShownValue ConfigValuesBeforeFlags[] = {
    {25, 225, Decoding::TimeSec}, // Light ramp time
    {24, 215, Decoding::Uint16},  // Maintained lux level
    {55, 216, Decoding::Percent}, // Min light level
    {54, 217, Decoding::Percent}, // Max light level
};

constexpr ShownValue ConfigValuesAfterFlags[] = {
    {41, 222, Decoding::TimeSec},                       // Vav actuator, Hold time
    {13, 212, Decoding::TimeSec},                       // Secondary hold time
    {48, 218, Decoding::Uint16},                        // Light 2 offset
    {57, 226, Decoding::Enumeration, 1, VavStateTexts}, // Vav actuator, State
};

constexpr WrittenValue WrittenBeforeFlags[] = {
    {25, 225, FieldKind::TimeSec, "Light ramp time", Lights1And2},
    {24, 215, FieldKind::Uint16, "Maintained lux level", Lights1And2},
    {55, 216, FieldKind::Percent, "Min light level", Lights1And2},
    {54, 217, FieldKind::Percent, "Max light level", Lights1And2},
};

constexpr WrittenValue WrittenAfterFlags[] = {
    {41, 222, FieldKind::TimeSec, "Hold time", VavActuator},
    {13, 212, FieldKind::TimeSec, "Secondary hold time", Lights1And2},
    {48, 218, FieldKind::Uint16, "Light 2 offset", Lights1And2},
};

constexpr ZoneLayout Zone1Layout{
    LiveValues,
    ConfigValuesBeforeFlags,
    ConfigValuesAfterFlags,
    WrittenBeforeFlags,
    WrittenAfterFlags,
    {{{208, 0, AutoOnLights1And2, Lights1And2}, {209, 2, AutoOnLight3, Light3}}},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage4PropPage, CZonePage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_BN_CLICKED(IdRead, &CPage4PropPage::ReadConfigValues)
ON_BN_CLICKED(IdWrite, &CPage4PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage4PropPage::CPage4PropPage() : CZonePage(PageId, PageId, Zone1Layout) {}

const ZoneLayout& CPage4PropPage::Layout() { return Zone1Layout; }

void CPage4PropPage::DoDataExchange(CDataExchange* pDX)
{
    CZonePage::DoDataExchange(pDX);
    DDX_Control(pDX, 226, m_edVavState);
    DDX_Control(pDX, 225, m_edLightRampTime);
    DDX_Control(pDX, 218, m_edLight2Offset);
    DDX_Control(pDX, 222, m_edVavHoldTime);
    DDX_Control(pDX, 212, m_edSecondaryHoldTime);
    DDX_Control(pDX, 216, m_edMinLightLevel);
    DDX_Control(pDX, 217, m_edMaxLightLevel);
    DDX_Control(pDX, 209, m_chkAutoOnLight3);
    DDX_Control(pDX, 208, m_chkAutoOnLight1And2);
    DDX_Control(pDX, 215, m_edMaintainedLuxLevel);
    DDX_Control(pDX, 213, m_edTimerCountdown);
    DDX_Control(pDX, 221, m_edLight3Level);
    DDX_Control(pDX, 219, m_edLight1Level);
    DDX_Control(pDX, 220, m_edLight2Level);
    DDX_Control(pDX, 210, m_edPirState);
    DDX_Control(pDX, 214, m_edMeasuredLuxLevel);
    DDX_Control(pDX, 211, m_edNviSwitchLight3);
    DDX_Control(pDX, 207, m_edNviSwitchLight1And2);
}
