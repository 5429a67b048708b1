#pragma once
#include "pages/CDevicePage.h"
#include "pages/PageTables.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "res/Resource.h"

// "Common": the four run-hour counters with their reset buttons (live), and the two times
// that all light regulators share (configuration).
class CPage6PropPage : public CDevicePage {
public:
    CPage6PropPage();

    // The page's dialog template and caption string.
    static constexpr UINT PageId = IDD_PROPPAGE6;
    static PageTables Tables();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadLiveValues() override;
    void ReadConfigValues() override;
    void WriteConfigValues();
    void SendResetCommand(int code);
    void OnReset01Light1();
    void OnReset01Light3();
    void OnReset02Light1();
    void OnReset02Light3();
    // Shows "Wait" on the button while the counter's code and then 0 are sent.
    void ResetCounter(CButton& button, int code);

    CEdit m_edTimeBeforeOn;
    CEdit m_edTimeBeforeOff;
    CButton m_btnReset02Light3;
    CButton m_btnReset02Light1;
    CButton m_btnReset01Light3;
    CButton m_btnReset01Light1;
    CEdit m_ed02Light3RunHr;
    CEdit m_ed02Light1RunHr;
    CEdit m_ed01Light3RunHr;
    CEdit m_ed01Light1RunHr;

    DECLARE_MESSAGE_MAP()
};
