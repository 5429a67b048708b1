/*
 * Ties the NVs of two PIR sensors to the controls of one page and runs its "Read" and "Write"
 * presses. The live rows are read again on each tick, the configuration rows on showing and on a
 * press. The constructor registers the names of the written rows, under which failed reads are
 * reported.
 */
#include "pages/CPage2PropPage.h"

#include "res/MovementDetectorPageIds.h"

namespace {
namespace ids = movement_detector_page_ids;

constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    Enumeration(4, ids::Pir1State, OccupancyTexts),
    Enumeration(5, ids::Pir2State, OccupancyTexts),
    {0, ids::Pir1TimeCountdown, ValueKind::TimeSec},
    {2, ids::Pir2TimeCountdown, ValueKind::TimeSec},
};

// Each pair of control and NV must match its row in WrittenValues, since the remembered bytes are
// looked up by both.
constexpr ShownValue ConfigValues[] = {
    {1, ids::Pir1HoldTime, ValueKind::TimeSec},
    {3, ids::Pir2HoldTime, ValueKind::TimeSec},
    {36, ids::Pir1HeartbeatTime, ValueKind::Heartbeat},
    {37, ids::Pir2HeartbeatTime, ValueKind::Heartbeat},
};

constexpr bool ReadFirst = true;
// With ReadFirst set, a failed read cancels the write of that field.
constexpr WrittenValue WrittenValues[] = {
    {1, ids::Pir1HoldTime, ValueKind::TimeSec, "Hold time", "Pir sensor 1", ReadFirst},
    {3, ids::Pir2HoldTime, ValueKind::TimeSec, "Hold time", "Pir sensor 2", ReadFirst},
    {36, ids::Pir1HeartbeatTime, ValueKind::Heartbeat, "Heartbeat time", "Pir sensor 1", ReadFirst},
    {37, ids::Pir2HeartbeatTime, ValueKind::Heartbeat, "Heartbeat time", "Pir sensor 2", ReadFirst},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage2PropPage, CDevicePage)
ON_BN_CLICKED(ids::Read, &CPage2PropPage::PressRead)
ON_BN_CLICKED(ids::Write, &CPage2PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage2PropPage::CPage2PropPage() : CDevicePage(PageId, PageId) { NameFields(WrittenValues); }

PageTables CPage2PropPage::Tables() { return {LiveValues, ConfigValues, WrittenValues}; }

void CPage2PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    // Binding a CEdit lets UntouchedRead ask the field whether it was edited.
    DDX_Control(pDX, ids::Pir2HeartbeatTime, m_edHeartbeatTime2);
    DDX_Control(pDX, ids::Pir2HoldTime, m_edHoldTime2);
    DDX_Control(pDX, ids::Pir1HeartbeatTime, m_edHeartbeatTime1);
    DDX_Control(pDX, ids::Pir1HoldTime, m_edHoldTime1);
    DDX_Control(pDX, ids::Pir2TimeCountdown, m_edTimeCountdown2);
    DDX_Control(pDX, ids::Pir2State, m_edState2);
    DDX_Control(pDX, ids::Pir1TimeCountdown, m_edTimeCountdown1);
    DDX_Control(pDX, ids::Pir1State, m_edState1);
}

void CPage2PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage2PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage2PropPage::WriteConfigValues()
{
    BeginPress();
    WriteValues(WrittenValues);
    // The read-back replaces refused entries as well, so it runs after WriteValues has shown its
    // report.
    ReadConfigValues();
    EndPress();
}
