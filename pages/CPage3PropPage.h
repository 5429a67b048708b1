#pragma once
#include "pages/CDevicePage.h"
#include "pages/PageTables.h"
#include "platform/ui/CEdit.h"
#include "res/Resource.h"

// "Lux": the levels measured by the two lux sensors, refreshed while the page is shown.
class CPage3PropPage : public CDevicePage {
public:
    CPage3PropPage();

    // The page's dialog template and caption string.
    static constexpr UINT PageId = IDD_PROPPAGE3;
    static PageTables Tables();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadLiveValues() override;

    CEdit m_edMeasuredLevel2;
    CEdit m_edMeasuredLevel1;
};
