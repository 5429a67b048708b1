#include "pages/CPage4PropPage.h"

CPage4PropPage::CPage4PropPage() : CPropertyPage(203, 203) {}
