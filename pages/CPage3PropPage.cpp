#include "pages/CPage3PropPage.h"

namespace {
constexpr ShownValue LiveValues[] = {
    // NV, field, decoding
    {58, 205, Decoding::Uint16}, // Lux sensor 1, Measured level
    {59, 206, Decoding::Uint16}, // Lux sensor 2, Measured level
};
} // namespace

BEGIN_MESSAGE_MAP(CPage3PropPage, CDevicePage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
END_MESSAGE_MAP()

CPage3PropPage::CPage3PropPage() : CDevicePage(202, 202) {}

void CPage3PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, 206, m_edMeasuredLevel2);
    DDX_Control(pDX, 205, m_edMeasuredLevel1);
}

void CPage3PropPage::ReadLiveValues() { ShowValues(LiveValues); }
