#include "platform/ui/CDialog.h"

#include "platform/module/ModuleState.h"
#include "platform/ui/WindowSystem.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

int CDialog::DoModal()
{
    const DialogTemplate* dialogTemplate = AfxFindDialog(static_cast<int>(m_nIDTemplate));
    if (dialogTemplate == nullptr)
        return -1;
    Window& dialog = CreateFromTemplate(*dialogTemplate, WindowKind::Dialog, nullptr);
    OnInitDialog();
    const int result = GetWindowSystem().RunModal(dialog);
    DestroyWindow();
    return result;
}

void CDialog::EndDialog(int result)
{
    if (m_hWnd)
        GetWindowSystem().EndModal(*m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate != 0);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
