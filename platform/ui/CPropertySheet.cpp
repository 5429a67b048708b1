#include "platform/ui/CPropertySheet.h"

#include "platform/ui/WindowSystem.h"

namespace {
void AddButton(Window& sheet, int id, const char* text)
{
    auto button = std::make_unique<Window>(WindowKind::Button, id, text, DialogUnitRect{}, WS_CHILD | WS_TABSTOP, 0);
    button->visible = true;
    GetWindowSystem().WindowCreated(sheet.AddChild(std::move(button)));
}
} // namespace

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParentWnd(parent), m_nStartPage(selectPage)
{
}

void CPropertySheet::AddPage(CPropertyPage* page) { m_pages.push_back(page); }

int CPropertySheet::DoModal()
{
    auto record = std::make_unique<Window>(WindowKind::PropertySheet, 0, m_strCaption.str(), DialogUnitRect{},
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0);
    for (CPropertyPage* page : m_pages)
        record->tabCaptions.push_back(page->GetCaption().str());
    Window& sheet = AdoptTopLevel(std::move(record));
    AddButton(sheet, IDOK, "OK");
    AddButton(sheet, IDCANCEL, "Cancel");
    AddButton(sheet, ID_APPLY_NOW, "Apply");

    OnInitDialog();
    const int result = GetWindowSystem().RunModal(sheet);
    DestroyWindow();
    m_activeIndex = -1;
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    const int start = m_nStartPage < m_pages.size() ? static_cast<int>(m_nStartPage) : 0;
    return m_pages.empty() ? TRUE : SetActivePage(start);
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd || index < 0 || index >= GetPageCount())
        return FALSE;
    if (index == m_activeIndex)
        return TRUE;
    if (m_activeIndex >= 0)
        GetPage(m_activeIndex)->ShowWindow(SW_HIDE);
    CPropertyPage* page = GetPage(index);
    if (page->m_hWnd == nullptr && !page->CreatePage(*m_hWnd))
        return FALSE;
    m_activeIndex = index;
    m_hWnd->activeTab = index;
    GetWindowSystem().ActiveTabChanged(*m_hWnd);
    page->ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropertySheet::EndDialog(int result)
{
    if (m_hWnd)
        GetWindowSystem().EndModal(*m_hWnd, result);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(IDOK); return TRUE;
    case IDCANCEL: EndDialog(IDCANCEL); return TRUE;
    default: return FALSE;
    }
}
