#include "platform/ui/CEdit.h"

#include "platform/ui/WindowSystem.h"

BOOL CEdit::GetModify() const { return m_hWnd && m_hWnd->modified ? TRUE : FALSE; }

void CEdit::SetModify(BOOL bModified)
{
    if (!m_hWnd)
        return;
    m_hWnd->modified = bModified != FALSE;
    GetWindowSystem().ModifyChanged(*m_hWnd);
}
