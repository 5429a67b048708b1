#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage6PropPage : public CPropertyPage {
public:
    CPage6PropPage();
};
