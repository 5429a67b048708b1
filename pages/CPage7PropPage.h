#pragma once
#include "pages/CDevicePage.h"
#include "pages/PageTables.h"
#include "platform/ui/CEdit.h"
#include "res/Resource.h"

// "Manual control": the levels of the switch inputs and outputs (live), and the long push and
// ramp times of the two switch pairs (configuration).
class CPage7PropPage : public CDevicePage {
public:
    CPage7PropPage();

    // The page's dialog template and caption string.
    static constexpr UINT PageId = IDD_PROPPAGE7;
    static PageTables Tables();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadLiveValues() override;
    void ReadConfigValues() override;
    void WriteConfigValues();

    CEdit m_edRampTime34;
    CEdit m_edRampTime12;
    CEdit m_edLongPush34;
    CEdit m_edLongPush12;
    CEdit m_edNviSwitch3;
    CEdit m_edNviSwitch1;
    CEdit m_edNvoSwitch4;
    CEdit m_edNvoSwitch3;
    CEdit m_edNvoSwitch2;
    CEdit m_edNvoSwitch1;

    DECLARE_MESSAGE_MAP()
};
