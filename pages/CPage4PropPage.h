/*
 * Declares a property page that is constructed without any arguments.
 */
#pragma once
#include "platform/ui/CPropertyPage.h"

class CPage4PropPage : public CPropertyPage {
public:
    CPage4PropPage();
};
