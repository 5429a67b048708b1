/*
 * Answers modals through an autopilot callback installed for this object's lifetime.
 */
#include "tests/support/qt/QtSheetDriver.h"

QtSheetDriver::QtSheetDriver(Node& node) : m_driver(node, m_windows)
{
    m_windows.SetAutopilot([this](Window& modal) {
        while (m_driver.NextStep(modal)) {
        }
        m_windows.EndModal(modal, IDCANCEL);
    });
}

// The callback captures this, so it is cleared before the members are destroyed.
QtSheetDriver::~QtSheetDriver() { m_windows.SetAutopilot(nullptr); }
