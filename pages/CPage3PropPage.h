#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage3PropPage : public CPropertyPage {
public:
    CPage3PropPage();
};
