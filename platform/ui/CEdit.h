#pragma once
#include "platform/ui/CWnd.h"

// An edit control; its text is the window text.
class CEdit : public CWnd {
public:
    // Whether the user changed the text since the program last set it; SetWindowText clears
    // it, as it does for every edit.
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
};
