/*
 * Keeps a per-thread pointer to the current module state, which guard objects switch and restore,
 * and every resource look-up starts from that state.
 */
#include "platform/module/ModuleState.h"

namespace {
AFX_MODULE_STATE g_processState;
// A switch affects only the calling thread; a new thread starts in the process state.
thread_local AFX_MODULE_STATE* t_current = &g_processState;

const ResourceSet* CurrentResources() { return AfxGetModuleState()->m_resources; }
} // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return t_current; }

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_previous(t_current)
{
    // A null state selects the process state, so t_current is not null after a switch.
    t_current = state ? state : &g_processState;
}

// Restores what was current at construction, so nested guards must end in reverse order, as scopes
// do.
AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { t_current = m_previous; }

const DialogTemplate* AfxFindDialog(int id)
{
    const ResourceSet* r = CurrentResources();
    return r ? r->FindDialog(id) : nullptr;
}

const char* AfxFindString(int id)
{
    const ResourceSet* r = CurrentResources();
    return r ? r->FindString(id) : nullptr;
}

const BitmapResource* AfxFindBitmap(int id)
{
    const ResourceSet* r = CurrentResources();
    return r ? r->FindBitmap(id) : nullptr;
}

const IconResource* AfxFindIcon(int id)
{
    const ResourceSet* r = CurrentResources();
    return r ? r->FindIcon(id) : nullptr;
}
