#include "pages/CPage3PropPage.h"

CPage3PropPage::CPage3PropPage() : CPropertyPage(202, 202) {}
