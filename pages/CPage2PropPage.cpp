#include "pages/CPage2PropPage.h"

CPage2PropPage::CPage2PropPage() : CPropertyPage(201, 201) {}
