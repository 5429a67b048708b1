#pragma once
// A virtual X server of the test's own (Xvfb), on a display it picks itself, without a window
// manager; it ends with the object.
#include "tests/registration/ChildProgram.h"

#include <memory>
#include <string>

class XvfbServer {
public:
    // Starts Xvfb with one screen of that size; Display() is empty and Problem() says why when it
    // is not installed or does not come up.
    XvfbServer(const std::string& folder, int width, int height);

    const std::string& Display() const { return m_display; } // ":N"
    const std::string& Problem() const { return m_problem; }

private:
    std::string StartedDisplay(const std::string& program, const std::string& folder, int width, int height);

    std::unique_ptr<ChildProgram> m_server;
    std::string m_display;
    std::string m_problem;
};
