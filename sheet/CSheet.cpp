/*
 * Builds the property sheet and connects its pages to the node. The constructor asks the client
 * site of the current control for the read and write interfaces, and the pages reach them through
 * the sheet. g_pCurrentCtrl must therefore be set before a sheet is created.
 */
#include "sheet/CSheet.h"

#include "control/CZR3_6aCtrl.h"

CSheet::CSheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), m_pNodeWrite(nullptr), m_pNodeRead(nullptr),
      m_pNodeWriteRef(nullptr), m_pNodeReadRef(nullptr), m_pClientSite(nullptr)
{
    AcquireNodeInterfaces();
    AddLinkedPage(m_Page1);
    AddLinkedPage(m_Page2);
    AddLinkedPage(m_Page3);
    AddLinkedPage(m_Page4);
    AddLinkedPage(m_Page5);
    AddLinkedPage(m_Page6);
    AddLinkedPage(m_Page7);
}

CSheet::~CSheet()
{
    // A successful QueryInterface added a reference, which is given back here; the client site is
    // only forgotten.
    if (m_pNodeWriteRef) {
        m_pNodeWriteRef->Release();
        m_pNodeWriteRef = nullptr;
    }
    if (m_pNodeReadRef) {
        m_pNodeReadRef->Release();
        m_pNodeReadRef = nullptr;
    }
    m_pClientSite = nullptr;
    m_pNodeWrite = nullptr;
    m_pNodeRead = nullptr;
}

void CSheet::AcquireNodeInterfaces()
{
    if (g_pCurrentCtrl == nullptr)
        return;
    m_pClientSite = g_pCurrentCtrl->GetClientSite();
    if (m_pClientSite == nullptr)
        return;
    void* read = nullptr;
    // Each interface is optional: on failure its pointers stay null and the other is still tried.
    if (m_pClientSite->QueryInterface(IID_INodeRead, &read) == 0) {
        m_pNodeReadRef = static_cast<INodeRead*>(read);
        m_pNodeRead = m_pNodeReadRef;
    }
    void* write = nullptr;
    if (m_pClientSite->QueryInterface(IID_INodeWrite, &write) == 0) {
        m_pNodeWriteRef = static_cast<INodeWrite*>(write);
        m_pNodeWrite = m_pNodeWriteRef;
    }
}

BOOL CSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    GetDlgItem(IDOK)->SetWindowText("Exit");
    GetDlgItem(ID_APPLY_NOW)->ShowWindow(SW_HIDE);
    GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
    // One interface is enough to suppress the message.
    if (m_pNodeWrite == nullptr && m_pNodeRead == nullptr)
        MessageBox("Node not available!", "Plugin", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}
