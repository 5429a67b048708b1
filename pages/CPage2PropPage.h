#pragma once
#include "pages/CDevicePage.h"
#include "pages/PageTables.h"
#include "platform/ui/CEdit.h"
#include "res/Resource.h"

// "Movementdetector": the two PIR detectors' state and countdown (live), hold and heartbeat
// times (configuration).
class CPage2PropPage : public CDevicePage {
public:
    CPage2PropPage();

    // The page's dialog template and caption string.
    static constexpr UINT PageId = IDD_PROPPAGE2;
    static PageTables Tables();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadLiveValues() override;
    void ReadConfigValues() override;
    void WriteConfigValues();

    CEdit m_edHeartbeatTime2;
    CEdit m_edHoldTime2;
    CEdit m_edHeartbeatTime1;
    CEdit m_edHoldTime1;
    CEdit m_edTimeCountdown2;
    CEdit m_edState2;
    CEdit m_edTimeCountdown1;
    CEdit m_edState1;

    DECLARE_MESSAGE_MAP()
};
