#pragma once
#include "pages/CZonePage.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "res/Resource.h"

// "Zone 2": lights 1, 2 and 3 and the VAV actuator of the second lighting zone.
class CPage5PropPage : public CZonePage {
public:
    CPage5PropPage();

    // The page's dialog template and caption string.
    static constexpr UINT PageId = IDD_PROPPAGE5;
    static const ZoneLayout& Layout();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit m_edVavState;
    CEdit m_edLightRampTime;
    CButton m_chkAutoOnLight3;
    CButton m_chkAutoOnLight1And2;
    CEdit m_edVavHoldTime;
    CEdit m_edSecondaryHoldTime;
    CEdit m_edMinLightLevel;
    CEdit m_edMaxLightLevel;
    CEdit m_edMaintainedLuxLevel;
    CEdit m_edLight2Displacement;
    CEdit m_edNviSwitchLight1And2;
    CEdit m_edNviSwitchLight3;
    CEdit m_edMeasuredLuxLevel;
    CEdit m_edPirState;
    CEdit m_edLight1Level;
    CEdit m_edLight2Level;
    CEdit m_edLight3Level;
    CEdit m_edTimerCountdown;

    DECLARE_MESSAGE_MAP()
};
