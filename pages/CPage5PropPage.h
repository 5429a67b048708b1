#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage5PropPage : public CPropertyPage {
public:
    CPage5PropPage();
};
