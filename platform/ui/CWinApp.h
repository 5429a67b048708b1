#pragma once
// The module object. A module has one static instance; its start-up object calls
// InitInstance when the module is loaded and ExitInstance when it is unloaded.
#include "platform/module/ModuleState.h"

class CWinApp {
public:
    explicit CWinApp(AFX_MODULE_STATE* moduleState);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    AFX_MODULE_STATE* GetModuleState() const { return m_moduleState; }

private:
    AFX_MODULE_STATE* m_moduleState;
};

class COleControlModule : public CWinApp {
public:
    using CWinApp::CWinApp;
};

// Runs the module object's start-up and shut-down in the module's state.
class AfxModuleStartup {
public:
    explicit AfxModuleStartup(CWinApp& app);
    ~AfxModuleStartup();
    AfxModuleStartup(const AfxModuleStartup&) = delete;
    AfxModuleStartup& operator=(const AfxModuleStartup&) = delete;

private:
    CWinApp& m_app;
};
