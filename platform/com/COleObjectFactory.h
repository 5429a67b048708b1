#pragma once
// A class factory for one COM class of a module. Every factory registers itself in its
// module's state, so that the module's exports can find a class by its identifier.
#include "platform/com/Unknown.h"
#include "platform/module/ModuleState.h"

class COleObjectFactory : public IClassFactory {
public:
    // Creates a new object of the class; returns its IUnknown with one reference, or null.
    using CreateFunction = IUnknown* (*)();

    COleObjectFactory(AFX_MODULE_STATE* moduleState, REFCLSID clsid, CreateFunction create, BOOL multipleInstances,
                      const char* progId);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    // Registers (TRUE) or unregisters (FALSE) the class; a module overrides it.
    virtual BOOL UpdateRegistry(BOOL bRegister);
    // Calls UpdateRegistry on every factory of the current module; FALSE at the first failure.
    static BOOL UpdateRegistryAll(BOOL bRegister);

    const CLSID& GetClassID() const { return m_clsid; }
    const char* GetProgID() const { return m_progId; }
    AFX_MODULE_STATE* GetModuleState() const { return m_moduleState; }

private:
    AFX_MODULE_STATE* m_moduleState;
    CLSID m_clsid;
    CreateFunction m_create;
    const char* m_progId;
};

using COleObjectFactoryEx = COleObjectFactory;

// Object and lock counts of the current module; a module may unload when both are zero.
void AfxOleLockApp();
void AfxOleUnlockApp();

// The standard exports of a module, working on the current module state.
HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT AfxDllCanUnloadNow();
