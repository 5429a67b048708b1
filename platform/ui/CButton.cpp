#include "platform/ui/CButton.h"

void CButton::SetCheck(int check)
{
    if (m_hWnd)
        SetCheckOf(*m_hWnd, check);
}

int CButton::GetCheck() const { return m_hWnd ? m_hWnd->check : 0; }
