#pragma once
// The sheet driver on the Qt window system, for widget tests: each modal loop Qt runs takes
// the driver's steps, then is ended if they left it running.
#include "qt/QtWindowSystem.h"
#include "tests/support/SheetDriver.h"

class QtSheetDriver {
public:
    explicit QtSheetDriver(Node& node);
    ~QtSheetDriver();

    QtWindowSystem& Windows() { return m_windows; }
    SheetDriver& Driver() { return m_driver; }

private:
    QtWindowSystem m_windows;
    SheetDriver m_driver;
};
