#pragma once
#include "platform/ui/CWnd.h"

// A push button or check box.
class CButton : public CWnd {
public:
    // Check boxes: 1 checked, 0 unchecked.
    void SetCheck(int check);
    int GetCheck() const;
};
