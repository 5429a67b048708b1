#include "pages/CPage5PropPage.h"

CPage5PropPage::CPage5PropPage() : CPropertyPage(204, 204) {}
