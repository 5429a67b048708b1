#include "host/window/WindowedHost.h"

#include "host/base/UserText.h"
#include "host/hosting/ClientSite.h"
#include "host/simulator/SimulatedNode.h"
#include "host/window/HostWindow.h"
#include "host/window/WindowTrace.h"
#include "host/writelog/LoggingNode.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/UserInput.h"
#include "qt/QtWindowSystem.h"
#include "qt/Snapshot.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {
constexpr DISPID DispidAboutBox = -552;
constexpr int SimulationStepMs = 1000;
constexpr int StatusRefreshMs = 1000;
constexpr int ProbeMs = 5000;

std::string FileNameOf(const std::string& caption)
{
    std::string name;
    for (char c : caption)
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return name;
}

// Renders the host window, every page of the sheet and the About box, then quits.
int TakeSnapshots(QtWindowSystem& windows, HostWindow& window, IOleObject& control, const std::string& dir)
{
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::cerr << "zr3-host: cannot create the folder '" << dir << "'.\n";
        return 1;
    }
    bool ok = true;
    auto save = [&](Window& record, const std::string& file) {
        const std::string path = dir + "/" + file;
        if (SaveWindowPng(record, path))
            std::cout << path << "\n";
        else
            ok = false;
    };
    const QString hostPath = QString::fromStdString(dir + "/host.png");
    if (window.grab().save(hostPath))
        std::cout << hostPath.toStdString() << "\n";
    else
        ok = false;

    windows.SetMessageBoxHook([](Window*, const std::string& text, const std::string& caption, UINT) {
        std::cout << "message box \"" << caption << "\": " << text << "\n";
        return IDOK;
    });
    windows.SetAutopilot([&](Window& modal) {
        if (modal.kind == WindowKind::PropertySheet) {
            for (int tab = 0; tab < static_cast<int>(modal.tabCaptions.size()); ++tab) {
                UserSelectsTab(modal, tab);
                QApplication::processEvents();
                save(modal, "page-" + std::to_string(tab + 1) + "-" + FileNameOf(modal.tabCaptions[tab]) + ".png");
            }
            if (Window* exit = modal.FindChild(IDOK))
                UserClicks(*exit);
        } else {
            save(modal, "about.png");
            GetWindowSystem().EndModal(modal, IDOK);
        }
    });
    control.DoVerb(OLEIVERB_PROPERTIES);
    if (ComPtr<IDispatch> dispatch = QueryComInterface<IDispatch>(control, IID_IDispatch))
        dispatch->Invoke(DispidAboutBox);
    return ok ? 0 : 1;
}
// Asks a network node for an NV, through the back-off, so that the window can tell whether it
// answers while the sheet is closed.
void Probe(lon::LonNode& node)
{
    BYTE value[SimulatedNode::kMaxValueLength];
    LONG copied = 0;
    node.Read(0, value, static_cast<LONG>(sizeof value), copied);
}

std::string WhereReached(ServedNode& served)
{
    if (lon::LonNode* network = served.Network())
        return network->Address().ip.Text() + " (subnet " + std::to_string(network->Address().subnet) + " node " +
            std::to_string(network->Address().node) + ")";
    return "built-in simulation";
}
} // namespace

namespace {
const char* const kNoDisplayHelp =
    "Run it in a graphical session, or render the host window, every page and the About box to PNG "
    "files without a display: zr3-host open --snapshot DIR";

bool Set(const char* variable)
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

int RunWindowedHost(PluginModule& module, REFCLSID clsid, ServedNode& served, const HostOptions& options)
{
    // Snapshots need no screen: unless told otherwise they are drawn on Qt's offscreen platform.
    const bool platformChosen = Set("QT_QPA_PLATFORM");
    if (!options.snapshot.empty() && !platformChosen)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!platformChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::cerr << "zr3-host: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). " << kNoDisplayHelp
                  << "\n";
        return 1;
    }
    int argc = 1;
    char name[] = "zr3-host";
    char* argv[] = {name, nullptr};
    g_qtMessages = qInstallMessageHandler(FailWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtMessages);
    // Qt adopts the user's locale; the pages show and read numbers with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QtWindowSystem windows;
    WindowTrace trace;
    if (!options.trace.empty()) {
        if (const auto opened = trace.Open(options.trace); !opened) {
            return Failure(opened.Error());
        }
    }
    trace.Watch(windows);
    SetWindowSystem(&windows);

    WriteLog writeLog(WriteLog::PathFor(options.log));
    LoggingNode loggedNode(served.Get(), writeLog, served.WriteContextFor("open"));
    ClientSite site(loggedNode, trace.SiteObserver());
    ComPtr<IOleObject> control;
    const HRESULT hr = module.CreateObject(clsid, IID_IOleObject, control.Put());
    if (hr != S_OK) {
        SetWindowSystem(nullptr);
        std::cerr << "zr3-host: the module could not create its control.\n";
        return 1;
    }
    control->SetClientSite(&site);

    int status = 0;
    {
        HostWindow window(*control, served.Name(), served.ProgramIdText(), WhereReached(served));
        lon::LonNode* network = served.Network();
        if (network) {
            network->SetObserver(trace.NetworkObserver());
            Probe(*network);
            window.ShowAnswering(network->Answers());
        }
        windows.SetDialogOwner(&window);
        window.show();
        if (!options.snapshot.empty()) {
            status = TakeSnapshots(windows, window, *control, options.snapshot);
        } else {
            std::mt19937 random(std::random_device{}());
            QTimer simulation;
            QTimer statusRefresh;
            QTimer probe;
            if (SimulatedNode* node = served.Simulated()) {
                QObject::connect(&simulation, &QTimer::timeout, [&, node] { node->Advance(SimulationStepMs, random); });
                simulation.start(SimulationStepMs);
            } else {
                QObject::connect(&statusRefresh, &QTimer::timeout, [&] { window.ShowAnswering(network->Answers()); });
                QObject::connect(&probe, &QTimer::timeout, [&] { Probe(*network); });
                statusRefresh.start(StatusRefreshMs);
                probe.start(ProbeMs);
            }
            if (options.configure)
                QTimer::singleShot(0, &window, [&] { window.Configure(); });
            status = app.exec();
        }
        windows.SetDialogOwner(nullptr);
        if (network)
            network->SetObserver(nullptr);
    }
    control->Close();
    control.Reset();
    SetWindowSystem(nullptr);
    if (const std::string problem = writeLog.Problem(); !problem.empty())
        std::cerr << "zr3-host: warning: " << problem << "\n";
    return status;
}
