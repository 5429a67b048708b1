#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage2PropPage : public CPropertyPage {
public:
    CPage2PropPage();
};
