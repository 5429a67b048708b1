#include "pages/CPage7PropPage.h"

#include "res/ManualControlPageIds.h"

namespace {
namespace ids = manual_control_page_ids;

constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    {8, ids::NviSwitch1, ValueKind::Percent},  {9, ids::NviSwitch3, ValueKind::Percent},
    {16, ids::NvoSwitch1, ValueKind::Percent}, {6, ids::NvoSwitch2, ValueKind::Percent},
    {17, ids::NvoSwitch3, ValueKind::Percent}, {7, ids::NvoSwitch4, ValueKind::Percent},
};

constexpr ShownValue ConfigValues[] = {
    {34, ids::LongPushTime12, ValueKind::TimeSec},
    {35, ids::LongPushTime34, ValueKind::TimeSec},
    {39, ids::RampTime12, ValueKind::SignedByte},
    {38, ids::RampTime34, ValueKind::SignedByte},
};

constexpr WrittenValue WrittenValues[] = {
    {34, ids::LongPushTime12, ValueKind::TimeSec, "Long push time", "Switch 1 and 2"},
    {35, ids::LongPushTime34, ValueKind::TimeSec, "Long push time", "Switch 3 and 4"},
    {39, ids::RampTime12, ValueKind::SignedByte, "Sw ramp time", "Switch 1 and 2"},
    {38, ids::RampTime34, ValueKind::SignedByte, "Sw ramp time", "Switch 3 and 4"},
};
} // namespace

BEGIN_MESSAGE_MAP(CPage7PropPage, CDevicePage)
ON_BN_CLICKED(ids::Read, &CPage7PropPage::PressRead)
ON_BN_CLICKED(ids::Write, &CPage7PropPage::WriteConfigValues)
END_MESSAGE_MAP()

CPage7PropPage::CPage7PropPage() : CDevicePage(PageId, PageId) { NameFields(WrittenValues); }

PageTables CPage7PropPage::Tables() { return {LiveValues, ConfigValues, WrittenValues}; }

void CPage7PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, ids::RampTime34, m_edRampTime34);
    DDX_Control(pDX, ids::RampTime12, m_edRampTime12);
    DDX_Control(pDX, ids::LongPushTime34, m_edLongPush34);
    DDX_Control(pDX, ids::LongPushTime12, m_edLongPush12);
    DDX_Control(pDX, ids::NviSwitch3, m_edNviSwitch3);
    DDX_Control(pDX, ids::NviSwitch1, m_edNviSwitch1);
    DDX_Control(pDX, ids::NvoSwitch4, m_edNvoSwitch4);
    DDX_Control(pDX, ids::NvoSwitch3, m_edNvoSwitch3);
    DDX_Control(pDX, ids::NvoSwitch2, m_edNvoSwitch2);
    DDX_Control(pDX, ids::NvoSwitch1, m_edNvoSwitch1);
}

void CPage7PropPage::ReadLiveValues() { ShowValues(LiveValues); }

void CPage7PropPage::ReadConfigValues() { ShowConfigValues(ConfigValues); }

void CPage7PropPage::WriteConfigValues()
{
    BeginPress();
    WriteValues(WrittenValues);
    ReadConfigValues();
    EndPress();
}
