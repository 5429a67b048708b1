#include "control/CZR3_6aApp.h"

#include "res/ModuleResources.h"

#include <dlfcn.h>

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    static AFX_MODULE_STATE state = [] {
        AFX_MODULE_STATE s;
        s.m_resources = &ZR3ModuleResources();
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&AfxGetStaticModuleState), &info) != 0)
            s.m_modulePath = info.dli_fname;
        return s;
    }();
    return &state;
}

CZR3_6aApp theApp;
static AfxModuleStartup s_startup(theApp);

CZR3_6aApp::CZR3_6aApp() : COleControlModule(AfxGetStaticModuleState()) {}

BOOL CZR3_6aApp::InitInstance() { return COleControlModule::InitInstance(); }

int CZR3_6aApp::ExitInstance() { return COleControlModule::ExitInstance(); }
