/*
 * Shows two measured levels, NVs 58 and 59, which the inherited timer refreshes; there are no
 * buttons here.
 */
#include "pages/CPage3PropPage.h"

#include "res/LuxPageIds.h"

namespace {
namespace ids = lux_page_ids;

constexpr ShownValue LiveValues[] = {
    // NV, field, kind
    {58, ids::Sensor1MeasuredLevel, ValueKind::Uint16},
    {59, ids::Sensor2MeasuredLevel, ValueKind::Uint16},
};
} // namespace

CPage3PropPage::CPage3PropPage() : CDevicePage(PageId, PageId) {}

// The configuration and written tables are empty, as both fields are live values.
PageTables CPage3PropPage::Tables() { return {LiveValues, {}, {}}; }

void CPage3PropPage::DoDataExchange(CDataExchange* pDX)
{
    CDevicePage::DoDataExchange(pDX);
    DDX_Control(pDX, ids::Sensor2MeasuredLevel, m_edMeasuredLevel2);
    DDX_Control(pDX, ids::Sensor1MeasuredLevel, m_edMeasuredLevel1);
}

void CPage3PropPage::ReadLiveValues() { ShowValues(LiveValues); }
