#include "pages/CPage6PropPage.h"

CPage6PropPage::CPage6PropPage() : CPropertyPage(205, 205) {}
