/*
 * Runs the host window for one served node, either until the user quits or just long enough to
 * take snapshots. The application starts first, then the control is created on the node, then the
 * window is built around the control; they are taken down in the reverse order. While the event
 * loop runs, timers either advance a simulated node or probe a network node and refresh the
 * window's view of whether it answers. The exit status is 1 when the start or a snapshot fails,
 * otherwise what the event loop returned.
 */
#include "host/window/WindowedHost.h"

#include "host/simulator/SimulatedNode.h"
#include "host/window/HostWindow.h"
#include "host/window/NodeControl.h"
#include "host/window/SheetSnapshots.h"
#include "host/window/WindowApplication.h"

#include <QDir>
#include <QTimer>
#include <iostream>
#include <random>

namespace {
constexpr int SimulationStepMs = 1000;
constexpr int StatusRefreshMs = 1000;
constexpr int ProbeMs = 5000;

// Renders the host window, every page of the sheet and the About box, then quits.
int TakeSnapshots(QtWindowSystem& windows, HostWindow& window, IOleObject& control, const std::string& dir)
{
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::cerr << "zr3-host: cannot create the folder '" << dir << "'.\n";
        return 1;
    }
    bool ok = true;
    const QString hostPath = QString::fromStdString(dir + "/host.png");
    if (window.grab().save(hostPath))
        std::cout << hostPath.toStdString() << "\n";
    else
        ok = false;
    // The call stands before "&& ok" so that the sheet is still drawn when the host window's
    // picture could not be saved.
    ok = SheetSnapshots::Take(windows, control, dir) && ok;
    return ok ? 0 : 1;
}

// Asks a network node for an NV, through the back-off, so that the window can tell whether it
// answers while the sheet is closed.
void Probe(lon::LonNode& node)
{
    BYTE value[SimulatedNode::kMaxValueLength];
    LONG copied = 0;
    // The result and the value are dropped: the window learns the outcome from the node's
    // Answers().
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

int RunWindowedHost(PluginModule& module, REFCLSID clsid, ServedNode& served, const HostOptions& options)
{
    auto started = WindowApplication::Start(options);
    if (!started) {
        std::cerr << "zr3-host: " << started.Error() << "\n";
        return 1;
    }
    WindowApplication& application = **started;
    QtWindowSystem& windows = application.Windows();
    WindowTrace& trace = application.Trace();

    WriteLog writeLog(WriteLog::PathFor(options.log));
    // The control is given references to the log and the trace's observer, both of which are
    // declared earlier and so outlive it.
    auto created = NodeControl::Create(module, clsid, served.Get(), writeLog, served.WriteContextFor("open"),
                                       trace.SiteObserver());
    if (!created) {
        std::cerr << "zr3-host: " << created.Error() << "\n";
        return 1;
    }
    NodeControl& nodeControl = **created;
    IOleObject& control = nodeControl.Control();

    int status = 0;
    {
        // This block ends the window's life before the control it shows is released below.
        HostWindow window(control, served.Name(), served.ProgramIdText(), WhereReached(served));
        lon::LonNode* network = served.Network();
        if (network) {
            network->SetObserver(trace.NetworkObserver());
            // One probe ahead of show(), so that the window opens with a state that comes from a
            // real request.
            Probe(*network);
            window.ShowAnswering(network->Answers());
        }
        windows.SetDialogOwner(&window);
        window.show();
        if (!options.snapshot.empty()) {
            status = TakeSnapshots(windows, window, control, options.snapshot);
        } else {
            std::mt19937 random(std::random_device{}());
            QTimer simulation;
            QTimer statusRefresh;
            QTimer probe;
            if (SimulatedNode* node = served.Simulated()) {
                // The node is advanced by the same step as the timer's interval, so simulated time
                // keeps pace with real time, about one second per second.
                QObject::connect(&simulation, &QTimer::timeout, [&, node] { node->Advance(SimulationStepMs, random); });
                simulation.start(SimulationStepMs);
            } else {
                // Relies on a node that is not simulated being a network node, since network is
                // used here without a check. The view is refreshed every second but a probe goes
                // out only every fifth, which keeps the traffic low.
                QObject::connect(&statusRefresh, &QTimer::timeout, [&] { window.ShowAnswering(network->Answers()); });
                QObject::connect(&probe, &QTimer::timeout, [&] { Probe(*network); });
                statusRefresh.start(StatusRefreshMs);
                probe.start(ProbeMs);
            }
            // A zero timer fires once the event loop runs, so the sheet opens from inside Exec()
            // and not before it. Snapshot runs do not come here, so they ignore this option.
            if (options.configure)
                QTimer::singleShot(0, &window, [&] { window.Configure(); });
            status = application.Exec();
        }
        windows.SetDialogOwner(nullptr);
        // The served node belongs to the caller and lives on after this function, while the trace
        // goes with the application.
        if (network)
            network->SetObserver(nullptr);
    }
    // The control is released before the log is asked for problems, so a failed write during its
    // release is reported too. Such a problem is only a warning and leaves the status as it is.
    created->reset();
    if (const std::string problem = writeLog.Problem(); !problem.empty())
        std::cerr << "zr3-host: warning: " << problem << "\n";
    return status;
}
