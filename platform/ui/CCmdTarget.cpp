#include "platform/ui/CCmdTarget.h"

namespace {
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, nullptr}};
const AFX_MSGMAP g_rootMap{nullptr, g_noEntries};

bool Matches(const AFX_MSGMAP_ENTRY& entry, const AFX_MSG& msg)
{
    if (entry.message != msg.message)
        return false;
    if (msg.message != WM_COMMAND)
        return true;
    return entry.id == LOWORD(msg.wParam) && entry.notifyCode == HIWORD(msg.wParam);
}
} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &g_rootMap; }

bool CCmdTarget::DispatchMessage(const AFX_MSG& msg)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->baseMap ? map->baseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler != nullptr; ++entry)
            if (Matches(*entry, msg)) {
                entry->handler(*this, msg);
                return true;
            }
    return false;
}
