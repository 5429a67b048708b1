#include "pages/CPage6PropPage.h"

#include "codec/Snvt.h"
#include "platform/ui/WindowSystem.h"
#include "res/CommonPageIds.h"

namespace {
namespace ids = common_page_ids;

constexpr LONG ResetCommandNv = 45;
constexpr int ResetDoneCode = 0;
constexpr DWORD ResetPauseMs = 2500;

// Reset command codes of the counters.
constexpr int Reset01Light1Code = 11;
constexpr int Reset01Light3Code = 12;
constexpr int Reset02Light1Code = 13;
constexpr int Reset02Light3Code = 14;

constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    {53, ids::RunHours01Light1, ValueKind::Uint16},
    {47, ids::RunHours01Light3, ValueKind::Uint16},
    {52, ids::RunHours02Light1, ValueKind::Uint16},
    {46, ids::RunHours02Light3, ValueKind::Uint16},
};

constexpr ShownValue ConfigValues[] = {
    {50, ids::TimeBeforeOn, ValueKind::TimeSec},
    {51, ids::TimeBeforeOff, ValueKind::TimeSec},
};

// Written in the reverse order of the reads, and not read back.
constexpr WrittenValue WrittenValues[] = {
    {51, ids::TimeBeforeOff, ValueKind::TimeSec, "Time on min light before off", nullptr},
    {50, ids::TimeBeforeOn, ValueKind::TimeSec, "Time on min light before on", nullptr},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage6PropPage, CDevicePage)
ON_BN_CLICKED(ids::Reset01Light1, &CPage6PropPage::OnReset01Light1)
ON_BN_CLICKED(ids::Reset01Light3, &CPage6PropPage::OnReset01Light3)
ON_BN_CLICKED(ids::Reset02Light1, &CPage6PropPage::OnReset02Light1)
ON_BN_CLICKED(ids::Reset02Light3, &CPage6PropPage::OnReset02Light3)
ON_BN_CLICKED(ids::Read, &CPage6PropPage::PressRead)
ON_BN_CLICKED(ids::Write, &CPage6PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage6PropPage::CPage6PropPage() : CDevicePage(PageId, PageId) { NameFields(WrittenValues); }

PageTables CPage6PropPage::Tables() { return {LiveValues, ConfigValues, WrittenValues}; }

void CPage6PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, ids::TimeBeforeOn, m_edTimeBeforeOn);
    DDX_Control(pDX, ids::TimeBeforeOff, m_edTimeBeforeOff);
    DDX_Control(pDX, ids::Reset02Light3, m_btnReset02Light3);
    DDX_Control(pDX, ids::Reset02Light1, m_btnReset02Light1);
    DDX_Control(pDX, ids::Reset01Light3, m_btnReset01Light3);
    DDX_Control(pDX, ids::Reset01Light1, m_btnReset01Light1);
    DDX_Control(pDX, ids::RunHours02Light3, m_ed02Light3RunHr);
    DDX_Control(pDX, ids::RunHours02Light1, m_ed02Light1RunHr);
    DDX_Control(pDX, ids::RunHours01Light3, m_ed01Light3RunHr);
    DDX_Control(pDX, ids::RunHours01Light1, m_ed01Light1RunHr);
}

void CPage6PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage6PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage6PropPage::WriteConfigValues()
{
    BeginPress();
    WriteValues(WrittenValues);
    EndPress();
}

void CPage6PropPage::SendResetCommand(int code)
{
    NvBuffer buffer{};
    buffer[0] = HighByteOf(code);
    buffer[1] = LowByteOf(code);
    WriteNv(ResetCommandNv, buffer, 2);
    Sleep(ResetPauseMs);
}

void CPage6PropPage::OnReset01Light1() { ResetCounter(m_btnReset01Light1, Reset01Light1Code); }

void CPage6PropPage::OnReset01Light3() { ResetCounter(m_btnReset01Light3, Reset01Light3Code); }

void CPage6PropPage::OnReset02Light1() { ResetCounter(m_btnReset02Light1, Reset02Light1Code); }

void CPage6PropPage::OnReset02Light3() { ResetCounter(m_btnReset02Light3, Reset02Light3Code); }

void CPage6PropPage::ResetCounter(CButton& button, int code)
{
    // Without a write interface the sequence could only block the page for nothing.
    if (NodeWrite() == nullptr)
        return;
    button.SetWindowText("Wait");
    SendResetCommand(code);
    SendResetCommand(ResetDoneCode);
    button.SetWindowText("Reset");
}
