#include "pages/CPage7PropPage.h"

namespace {
constexpr int IdWrite = 210;
constexpr int IdRead = 211;

constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {8, 225, Decoding::Percent},  // nvi switch 1
    {9, 234, Decoding::Percent},  // nvi switch 3
    {16, 226, Decoding::Percent}, // nvo switch 1
    {6, 231, Decoding::Percent},  // nvo switch 2
    {17, 235, Decoding::Percent}, // nvo switch 3
    {7, 236, Decoding::Percent},  // nvo switch 4
};

constexpr ShownValue ConfigValues[] = {
    {34, 223, Decoding::TimeSec},    // Long push time, Switch 1 and 2
    {35, 232, Decoding::TimeSec},    // Long push time, Switch 3 and 4
    {39, 224, Decoding::SignedByte}, // Sw ramp time, Switch 1 and 2
    {38, 233, Decoding::SignedByte}, // Sw ramp time, Switch 3 and 4
};

constexpr WrittenValue WrittenValues[] = {
    {34, 223, FieldKind::TimeSec, "Long push time", "Switch 1 and 2"},
    {35, 232, FieldKind::TimeSec, "Long push time", "Switch 3 and 4"},
    {39, 224, FieldKind::SignedByte, "Sw ramp time", "Switch 1 and 2"},
    {38, 233, FieldKind::SignedByte, "Sw ramp time", "Switch 3 and 4"},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage7PropPage, CDevicePage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_BN_CLICKED(IdRead, &CPage7PropPage::ReadConfigValues)
ON_BN_CLICKED(IdWrite, &CPage7PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage7PropPage::CPage7PropPage() : CDevicePage(PageId, PageId) {}

std::span<const WrittenValue> CPage7PropPage::WrittenFields() { return WrittenValues; }

void CPage7PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, 233, m_edRampTime34);
    DDX_Control(pDX, 224, m_edRampTime12);
    DDX_Control(pDX, 232, m_edLongPush34);
    DDX_Control(pDX, 223, m_edLongPush12);
    DDX_Control(pDX, 234, m_edNviSwitch3);
    DDX_Control(pDX, 225, m_edNviSwitch1);
    DDX_Control(pDX, 236, m_edNvoSwitch4);
    DDX_Control(pDX, 235, m_edNvoSwitch3);
    DDX_Control(pDX, 231, m_edNvoSwitch2);
    DDX_Control(pDX, 226, m_edNvoSwitch1);
}

void CPage7PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage7PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage7PropPage::WriteConfigValues()
{
    WriteValues(WrittenValues);
    ReadConfigValues();
}
