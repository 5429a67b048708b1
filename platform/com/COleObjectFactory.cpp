#include "platform/com/COleObjectFactory.h"

#include <algorithm>

COleObjectFactory::COleObjectFactory(AFX_MODULE_STATE* moduleState, REFCLSID clsid, CreateFunction create,
                                     BOOL /*multipleInstances: every request makes a new object*/, const char* progId)
    : m_moduleState(moduleState), m_clsid(clsid), m_create(create), m_progId(progId)
{
    m_moduleState->m_factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    auto& list = m_moduleState->m_factories;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A factory is a static object of its module: references to it keep the module loaded
// instead of keeping the object alive.
ULONG COleObjectFactory::AddRef() { return static_cast<ULONG>(++m_moduleState->m_nLockCount); }

ULONG COleObjectFactory::Release() { return static_cast<ULONG>(--m_moduleState->m_nLockCount); }

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    AFX_MANAGE_STATE(m_moduleState);
    IUnknown* created = m_create();
    if (created == nullptr)
        return E_OUTOFMEMORY;
    HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL lock)
{
    if (lock)
        ++m_moduleState->m_nLockCount;
    else if (m_moduleState->m_nLockCount > 0)
        --m_moduleState->m_nLockCount;
    return S_OK;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL) { return TRUE; }

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister)
{
    for (COleObjectFactory* factory : AfxGetModuleState()->m_factories)
        if (!factory->UpdateRegistry(bRegister))
            return FALSE;
    return TRUE;
}

void AfxOleLockApp() { ++AfxGetModuleState()->m_nObjectCount; }

void AfxOleUnlockApp()
{
    if (AfxGetModuleState()->m_nObjectCount > 0)
        --AfxGetModuleState()->m_nObjectCount;
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    for (COleObjectFactory* factory : AfxGetModuleState()->m_factories)
        if (factory->GetClassID() == clsid)
            return factory->QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow()
{
    const AFX_MODULE_STATE* state = AfxGetModuleState();
    return state->m_nObjectCount == 0 && state->m_nLockCount == 0 ? S_OK : S_FALSE;
}
