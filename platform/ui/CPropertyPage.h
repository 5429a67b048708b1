#pragma once
#include "platform/ui/CDialog.h"

// One page of a property sheet, made from a page template. Its window is created the first
// time the sheet shows it.
class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    const CString& GetCaption() const { return m_strCaption; }
    // Creates the page's window under the sheet's window and initialises it.
    BOOL CreatePage(Window& sheet);

protected:
    CString m_strCaption;
};
