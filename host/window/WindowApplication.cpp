#include "host/window/WindowApplication.h"

#include <clocale>
#include <cstdlib>
#include <iostream>

namespace {
const char* const kNoDisplayHelp =
    "Run it in a graphical session, or render the network window, its dialogs, every page and the About "
    "box to PNG files without a display: zr3-host open --snapshot DIR";

bool VariableSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

QtMessageHandler g_qtMessages = nullptr;

// Qt ends the process with abort() when it finds no window system to show windows on.
void FailWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        g_qtMessages(type, context, message);
        return;
    }
    std::cerr << "zr3-host: no display could be opened for the windows. " << kNoDisplayHelp << "\n";
    std::_Exit(1);
}
} // namespace

WindowApplication::WindowApplication() = default;

Expected<std::unique_ptr<WindowApplication>> WindowApplication::Start(const HostOptions& options)
{
    // Snapshots need no screen: unless told otherwise they are drawn on Qt's offscreen platform.
    const bool platformChosen = VariableSet("QT_QPA_PLATFORM");
    if (!options.snapshot.empty() && !platformChosen)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!platformChosen && !VariableSet("DISPLAY") && !VariableSet("WAYLAND_DISPLAY"))
        return Unexpected{std::string("no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). ") +
                          kNoDisplayHelp};
    std::unique_ptr<WindowApplication> application(new WindowApplication);
    g_qtMessages = qInstallMessageHandler(FailWithoutDisplay);
    application->m_app = std::make_unique<QApplication>(application->m_argc, application->m_argv);
    qInstallMessageHandler(g_qtMessages);
    // Qt adopts the user's locale; the pages show and read numbers with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    application->m_windows = std::make_unique<QtWindowSystem>();
    if (!options.trace.empty())
        if (const auto opened = application->m_trace.Open(options.trace); !opened)
            return Unexpected{opened.Error()};
    application->m_trace.Watch(*application->m_windows);
    SetWindowSystem(application->m_windows.get());
    return application;
}

WindowApplication::~WindowApplication()
{
    SetWindowSystem(nullptr);
    m_windows.reset();
}
