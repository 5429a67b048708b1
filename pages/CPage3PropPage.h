#pragma once
#include "pages/CDevicePage.h"
#include "platform/ui/CEdit.h"

// "Lux": the levels measured by the two lux sensors, refreshed while the page is shown.
class CPage3PropPage : public CDevicePage {
public:
    CPage3PropPage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadLiveValues() override;

    CEdit m_edMeasuredLevel2;
    CEdit m_edMeasuredLevel1;
};
