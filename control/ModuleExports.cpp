// The module's four exports.
#include "platform/com/COleObjectFactory.h"

#define ZR3_EXPORT extern "C" __attribute__((visibility("default")))

ZR3_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxDllGetClassObject(clsid, iid, object);
}

ZR3_EXPORT HRESULT DllCanUnloadNow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxDllCanUnloadNow();
}

ZR3_EXPORT HRESULT DllRegisterServer() { return SELFREG_E_TYPELIB; }

ZR3_EXPORT HRESULT DllUnregisterServer() { return SELFREG_E_TYPELIB; }

// The module's resources: a host reads the version information here before it calls any of
// the module's entry points.
ZR3_EXPORT const ResourceSet* AfxModuleResources() { return AfxGetStaticModuleState()->m_resources; }
