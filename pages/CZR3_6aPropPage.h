#pragma once
#include "pages/NodeLink.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CPropertyPage.h"

// "Node information": the node's name, read once per opening of the sheet.
class CZR3_6aPropPage : public CPropertyPage {
public:
    CZR3_6aPropPage();

    // The sheet that holds the page gives it the link to its node interfaces.
    void LinkTo(const NodeLink& link) { m_link = &link; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit m_NodeName;
    const NodeLink* m_link = nullptr;
};
