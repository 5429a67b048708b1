#pragma once
// Per-module state: which resources a call should find, the module's class factories and
// its count of live objects and locks. A module defines one static state and switches to it
// at every entry point with AFX_MANAGE_STATE; the host runs in the default (process) state.
#include "platform/module/ResourceSet.h"

#include <vector>

class COleObjectFactory;
class CWinApp;

struct AFX_MODULE_STATE {
    const ResourceSet* m_resources = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    std::vector<COleObjectFactory*> m_factories;
    long m_nObjectCount = 0;
    long m_nLockCount = 0;
    const char* m_modulePath = nullptr; // the module's file, for registration
};

AFX_MODULE_STATE* AfxGetModuleState();

// Switches the current module state for the lifetime of the object.
class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE_CONCAT2(a, b) a##b
#define AFX_MANAGE_STATE_CONCAT(a, b) AFX_MANAGE_STATE_CONCAT2(a, b)
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE AFX_MANAGE_STATE_CONCAT(_afxManageState, __LINE__)(state)

// Resource look-up in the current module state; null when absent.
const DialogTemplate* AfxFindDialog(int id);
const char* AfxFindString(int id);
const BitmapResource* AfxFindBitmap(int id);
const IconResource* AfxFindIcon(int id);

// Each module defines its own static state; the module's entry points switch to it.
AFX_MODULE_STATE* AfxGetStaticModuleState();
