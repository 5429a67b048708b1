#include "pages/CPage2PropPage.h"

namespace {
constexpr int IdWrite = 210;
constexpr int IdRead = 211;

constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {4, 201, Decoding::Enumeration, 0, OccupancyTexts}, // Pir sensor 1, State
    {5, 205, Decoding::Enumeration, 0, OccupancyTexts}, // Pir sensor 2, State
    {0, 203, Decoding::TimeSec},                        // Pir sensor 1, Time countdown
    {2, 207, Decoding::TimeSec},                        // Pir sensor 2, Time countdown
};

constexpr ShownValue ConfigValues[] = {
    {1, 202, Decoding::TimeSec},    // Pir sensor 1, Hold time
    {3, 206, Decoding::TimeSec},    // Pir sensor 2, Hold time
    {36, 204, Decoding::Heartbeat}, // Pir sensor 1, Heartbeat time
    {37, 208, Decoding::Heartbeat}, // Pir sensor 2, Heartbeat time
};

constexpr bool ReadFirst = true;
constexpr WrittenValue WrittenValues[] = {
    {1, 202, FieldKind::TimeSec, "Hold time", "Pir sensor 1", ReadFirst},
    {3, 206, FieldKind::TimeSec, "Hold time", "Pir sensor 2", ReadFirst},
    {36, 204, FieldKind::Heartbeat, "Heartbeat time", "Pir sensor 1", ReadFirst},
    {37, 208, FieldKind::Heartbeat, "Heartbeat time", "Pir sensor 2", ReadFirst},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage2PropPage, CDevicePage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_BN_CLICKED(IdRead, &CPage2PropPage::ReadConfigValues)
ON_BN_CLICKED(IdWrite, &CPage2PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage2PropPage::CPage2PropPage() : CDevicePage(PageId, PageId) {}

std::span<const WrittenValue> CPage2PropPage::WrittenFields() { return WrittenValues; }

void CPage2PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, 208, m_edHeartbeatTime2);
    DDX_Control(pDX, 206, m_edHoldTime2);
    DDX_Control(pDX, 204, m_edHeartbeatTime1);
    DDX_Control(pDX, 202, m_edHoldTime1);
    DDX_Control(pDX, 207, m_edTimeCountdown2);
    DDX_Control(pDX, 205, m_edState2);
    DDX_Control(pDX, 203, m_edTimeCountdown1);
    DDX_Control(pDX, 201, m_edState1);
}

void CPage2PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage2PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage2PropPage::WriteConfigValues()
{
    WriteValues(WrittenValues);
    ReadConfigValues();
}
