#include "platform/ui/CWinApp.h"

CWinApp::CWinApp(AFX_MODULE_STATE* moduleState) : m_moduleState(moduleState) { m_moduleState->m_pCurrentWinApp = this; }

CWinApp::~CWinApp()
{
    if (m_moduleState->m_pCurrentWinApp == this)
        m_moduleState->m_pCurrentWinApp = nullptr;
}

AfxModuleStartup::AfxModuleStartup(CWinApp& app) : m_app(app)
{
    AFX_MANAGE_STATE(m_app.GetModuleState());
    m_app.InitInstance();
}

AfxModuleStartup::~AfxModuleStartup()
{
    AFX_MANAGE_STATE(m_app.GetModuleState());
    m_app.ExitInstance();
}
