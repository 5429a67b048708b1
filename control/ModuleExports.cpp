// The module's four exports, and the descriptions of the node's configuration and NVs.
#include "control/ConfigurationDescriber.h"
#include "control/NodeVariableDescriber.h"
#include "platform/com/COleObjectFactory.h"
#include "platform/registry/TypeLibRegistration.h"
#include "res/Identifiers.h"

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

ZR3_EXPORT HRESULT DllRegisterServer()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!AfxOleRegisterTypeLib(nullptr, LIBID_ZR3_6aLib))
        return SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(TRUE))
        return SELFREG_E_CLASS;
    return S_OK;
}

ZR3_EXPORT HRESULT DllUnregisterServer()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!AfxOleUnregisterTypeLib(LIBID_ZR3_6aLib, ZR3_6aLibMajorVersion, ZR3_6aLibMinorVersion, 0))
        return SELFREG_E_TYPELIB;
    if (!COleObjectFactoryEx::UpdateRegistryAll(FALSE))
        return SELFREG_E_CLASS;
    return S_OK;
}

// The module's resources: a host reads the version information here before it calls any of
// the module's entry points.
ZR3_EXPORT const ResourceSet* AfxModuleResources() { return AfxGetStaticModuleState()->m_resources; }

// The node's configuration fields and check boxes, for hosts that work with profiles.
ZR3_EXPORT const Zr3Configuration* Zr3GetConfiguration(uint32_t version) { return DescribeConfiguration(version); }

// The node's NVs by index and name, and the page fields that show them.
ZR3_EXPORT const Zr3NodeVariables* Zr3GetNodeVariables(uint32_t version) { return DescribeNodeVariables(version); }
