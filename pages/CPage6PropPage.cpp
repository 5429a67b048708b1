#include "pages/CPage6PropPage.h"

#include "codec/Snvt.h"
#include "platform/ui/WindowSystem.h"

namespace {
constexpr int IdRead = 223;
constexpr int IdWrite = 224;

constexpr LONG ResetCommandNv = 45;
constexpr int ResetDoneCode = 0;
constexpr DWORD ResetPauseMs = 2500;

// Reset command codes of the counters.
constexpr int Reset01Light1Code = 11;
constexpr int Reset01Light3Code = 12;
constexpr int Reset02Light1Code = 13;
constexpr int Reset02Light3Code = 14;

constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {53, 246, Decoding::Uint16}, // nvo01Light1RunHr
    {47, 243, Decoding::Uint16}, // nvo01Light3RunHr
    {52, 244, Decoding::Uint16}, // nvo02Light1RunHr
    {46, 245, Decoding::Uint16}, // nvo02Light3RunHr
};

constexpr ShownValue ConfigValues[] = {
    {50, 248, Decoding::TimeSec}, // Time on min light before on
    {51, 247, Decoding::TimeSec}, // Time on min light before off
};

// Written in the reverse order of the reads, and not read back.
constexpr WrittenValue WrittenValues[] = {
    {51, 247, FieldKind::TimeSec, "Time on min light before off", nullptr},
    {50, 248, FieldKind::TimeSec, "Time on min light before on", nullptr},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage6PropPage, CDevicePage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_BN_CLICKED(239, &CPage6PropPage::OnReset01Light1)
ON_BN_CLICKED(240, &CPage6PropPage::OnReset01Light3)
ON_BN_CLICKED(241, &CPage6PropPage::OnReset02Light1)
ON_BN_CLICKED(242, &CPage6PropPage::OnReset02Light3)
ON_BN_CLICKED(IdRead, &CPage6PropPage::ReadConfigValues)
ON_BN_CLICKED(IdWrite, &CPage6PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage6PropPage::CPage6PropPage() : CDevicePage(PageId, PageId) {}

std::span<const WrittenValue> CPage6PropPage::WrittenFields() { return WrittenValues; }

void CPage6PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, 248, m_edTimeBeforeOn);
    DDX_Control(pDX, 247, m_edTimeBeforeOff);
    DDX_Control(pDX, 242, m_btnReset02Light3);
    DDX_Control(pDX, 241, m_btnReset02Light1);
    DDX_Control(pDX, 240, m_btnReset01Light3);
    DDX_Control(pDX, 239, m_btnReset01Light1);
    DDX_Control(pDX, 245, m_ed02Light3RunHr);
    DDX_Control(pDX, 244, m_ed02Light1RunHr);
    DDX_Control(pDX, 243, m_ed01Light3RunHr);
    DDX_Control(pDX, 246, m_ed01Light1RunHr);
}

void CPage6PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage6PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage6PropPage::WriteConfigValues() { WriteValues(WrittenValues); }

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
