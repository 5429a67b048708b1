#pragma once
// What every windowed run of zr3-host open starts with: a display (or Qt's offscreen platform
// for --snapshot), the Qt application, the windowed window system the plug-in's windows go to,
// and the trace when --trace names a file.
#include "host/options/HostOptions.h"
#include "host/window/WindowTrace.h"
#include "platform/base/Expected.h"
#include "qt/QtWindowSystem.h"

#include <QApplication>

#include <memory>

class WindowApplication {
public:
    // Fails with a message that says what to do when there is no display or the trace cannot
    // be written. Ends the process (status 1, having said why) when Qt finds no display it can
    // open.
    static Expected<std::unique_ptr<WindowApplication>> Start(const HostOptions& options);
    ~WindowApplication();
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

    QtWindowSystem& Windows() { return *m_windows; }
    WindowTrace& Trace() { return m_trace; }
    int Exec() { return m_app->exec(); }

private:
    WindowApplication();

    int m_argc = 1;
    char m_name[9] = "zr3-host";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QtWindowSystem> m_windows;
    WindowTrace m_trace;
};
