#include "platform/ui/CButton.h"

#include "platform/ui/WindowSystem.h"

void CButton::SetCheck(int check)
{
    if (!m_hWnd)
        return;
    m_hWnd->check = check;
    GetWindowSystem().CheckChanged(*m_hWnd);
}

int CButton::GetCheck() const { return m_hWnd ? m_hWnd->check : 0; }
