#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage7PropPage : public CPropertyPage {
public:
    CPage7PropPage();
};
