#pragma once
#include "platform/ui/CPropertyPage.h"

#include <vector>

// A modal sheet of pages with tabs and the OK, Cancel and Apply buttons.
class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    int GetActiveIndex() const { return m_activeIndex; }

    virtual int DoModal();
    virtual BOOL OnInitDialog();
    // Hides the shown page and shows page index, creating its window on first use.
    BOOL SetActivePage(int index);
    void EndDialog(int result);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strCaption;
    CWnd* m_pParentWnd;
    UINT m_nStartPage;

private:
    std::vector<CPropertyPage*> m_pages;
    int m_activeIndex = -1;
};
