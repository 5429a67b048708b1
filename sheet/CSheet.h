#pragma once
// The configuration sheet: seven device pages over the host's node interfaces.
#include "pages/CPage2PropPage.h"
#include "pages/CPage3PropPage.h"
#include "pages/CPage4PropPage.h"
#include "pages/CPage5PropPage.h"
#include "pages/CPage6PropPage.h"
#include "pages/CPage7PropPage.h"
#include "pages/CZR3_6aPropPage.h"
#include "pages/NodeLink.h"
#include "platform/ui/CPropertySheet.h"

// The sheet is its pages' link to the node: each page calls the interfaces the sheet has.
class CSheet : public CPropertySheet, private NodeLink {
public:
    explicit CSheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CSheet() override;

    BOOL OnInitDialog() override;

private:
    INodeRead* NodeRead() const override { return m_pNodeRead; }
    INodeWrite* NodeWrite() const override { return m_pNodeWrite; }

    void AcquireNodeInterfaces();
    // Adds the page and gives it the link to the node.
    template <class Page>
    void AddLinkedPage(Page& page)
    {
        page.LinkTo(*this);
        AddPage(&page);
    }

    // What the pages call the node through; null when the host did not give the interface.
    INodeWrite* m_pNodeWrite;
    INodeRead* m_pNodeRead;

    INodeWrite* m_pNodeWriteRef;
    INodeRead* m_pNodeReadRef;
    IOleClientSite* m_pClientSite;

    CZR3_6aPropPage m_Page1;
    CPage2PropPage m_Page2;
    CPage3PropPage m_Page3;
    CPage4PropPage m_Page4;
    CPage5PropPage m_Page5;
    CPage6PropPage m_Page6;
    CPage7PropPage m_Page7;
};
