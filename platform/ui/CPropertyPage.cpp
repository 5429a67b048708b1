#include "platform/ui/CPropertyPage.h"

#include "platform/module/ModuleState.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    if (captionId == 0 || !m_strCaption.LoadString(captionId)) {
        const DialogTemplate* t = AfxFindDialog(static_cast<int>(templateId));
        m_strCaption = t && t->caption ? t->caption : "";
    }
}

BOOL CPropertyPage::CreatePage(Window& sheet)
{
    const DialogTemplate* dialogTemplate = AfxFindDialog(static_cast<int>(m_nIDTemplate));
    if (dialogTemplate == nullptr)
        return FALSE;
    Window& page = CreateFromTemplate(*dialogTemplate, WindowKind::PropertyPage, &sheet);
    page.text = m_strCaption.str();
    OnInitDialog();
    return TRUE;
}
