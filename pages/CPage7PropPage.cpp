#include "pages/CPage7PropPage.h"

CPage7PropPage::CPage7PropPage() : CPropertyPage(206, 206) {}
