#pragma once
#include "platform/ui/CEdit.h"
#include "platform/ui/CPropertyPage.h"

// "Node information": the node's name, read once per opening of the sheet.
class CZR3_6aPropPage : public CPropertyPage {
public:
    CZR3_6aPropPage();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit m_NodeName;
};
