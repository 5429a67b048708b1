/*
 * Runs the network window from start-up to exit status. RunNetworkWindow starts the application,
 * creates the simulated node and the write log, lends both to the window by pointer and selects a
 * row. It then either runs the event loop or goes through TakeNetworkSnapshots, which shows each
 * dialog without a modal loop, saves its picture and hides it again. The picture helpers report
 * failure as a bool that is carried along, so one failed picture leaves the others to be tried but
 * still makes the exit status 1.
 */
#include "host/window/NetworkWindowHost.h"

#include "host/base/UserText.h"
#include "host/simulator/SimulatedNode.h"
#include "host/window/CommissionDialog.h"
#include "host/window/LayoutReporter.h"
#include "host/window/NetworkWindow.h"
#include "host/window/NodeRow.h"
#include "host/window/SheetSnapshots.h"
#include "host/window/WindowApplication.h"
#include "host/window/dialogs/ApplyProfileDialog.h"
#include "host/window/dialogs/CompareProfileDialog.h"
#include "host/window/dialogs/NvDialog.h"
#include "host/window/dialogs/SaveProfileDialog.h"
#include "host/window/dialogs/WriteLogDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>
#include <random>

namespace {
// Used both as the timer's interval and as the step given to Advance, so the two stay equal when
// it is changed.
constexpr int kSimulationStepMs = 1000;
// The longest wait for a dialog's first work; after that the picture is taken of whatever the
// dialog shows.
constexpr int kDialogSettleMs = 5000;

bool SaveWidget(QWidget& widget, const std::string& path)
{
    // Handles the show and layout events still queued, so that the grab finds the widget laid out.
    QApplication::processEvents();
    if (!widget.grab().save(QString::fromStdString(path)))
        return false;
    // Printed only after a successful save, so that standard output lists just the pictures
    // written.
    std::cout << path << "\n";
    return true;
}

// A dialog as it shows once its first work is done.
template <class Dialog>
bool SaveDialog(Dialog& dialog, const std::string& path)
{
    // show() returns at once, unlike exec(), which leaves the loop below to handle the events and
    // decide when to go on.
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    // Events must be handled while waiting, or the dialog could not take in the results that end
    // its work. The clock is read only between calls, so the wait can run slightly past the limit.
    while (dialog.Busy() && clock.elapsed() < kDialogSettleMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool saved = SaveWidget(dialog, path);
    dialog.hide();
    return saved;
}

// The commissioned nodes of the window's table, the first two at most.
std::vector<std::string> CommissionedNodes(const NetworkWindow& window)
{
    // In table order without the built-in node: rows built-in, a, b, c give a and b.
    std::vector<std::string> names;
    for (const NodeRow& row : window.Nodes().Rows())
        if (!row.builtIn && names.size() < 2)
            names.push_back(row.name);
    return names;
}

// The node menu's dialogs on the store's first commissioned nodes; when it has none, for an
// example node on an empty network store of their own, so that no picture sends anything: the
// NV dialog then says there is no such node.
bool SaveNodeDialogs(const HostOptions& options, NetworkWindow& window, const std::string& dir)
{
    // Declared before the dialogs and so destroyed after them: the folder stays while a dialog may
    // still use the files in it.
    QTemporaryDir empty;
    // A copy, so that the paths set below leave the caller's options as they are.
    HostOptions example = options;
    std::vector<std::string> nodes = CommissionedNodes(window);
    if (nodes.empty()) {
        example.network = empty.filePath("network.db").toStdString();
        example.log = empty.filePath("writes.jsonl").toStdString();
        nodes = {"room-1", "room-2"};
    }
    // There is a first element in either case: a commissioned node's name, or room-1 from the
    // fallback.
    const std::string node = nodes.front();
    NvDialog nv(example, node, &window);
    bool ok = SaveDialog(nv, dir + "/nv.png");
    SaveProfileDialog save(example, node, &window);
    // SaveDialog stands left of && so that it runs even when ok is already false. If only the
    // first picture fails, the other four are still taken and the result is false.
    ok = SaveDialog(save, dir + "/save-profile.png") && ok;
    CompareProfileDialog compare(example, nodes, &window);
    ok = SaveDialog(compare, dir + "/compare-profile.png") && ok;
    ApplyProfileDialog apply(example, nodes, &window);
    ok = SaveDialog(apply, dir + "/apply-profile.png") && ok;
    WriteLogDialog log(example, node, &window);
    return SaveDialog(log, dir + "/write-log.png") && ok;
}

// The network window, the commission dialog (for an example device), the node menu's dialogs
// and the sheet on the selected node with its About box.
int TakeNetworkSnapshots(QtWindowSystem& windows, NetworkWindow& window, const HostOptions& options,
                         const std::string& dir)
{
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::cerr << "zr3-host: cannot create the folder '" << dir << "'.\n";
        return 1;
    }
    bool ok = SaveWidget(window, dir + "/network.png");
    // Only shown and hidden, with made-up values; nothing here accepts it, so no device is
    // commissioned.
    CommissionDialog dialog("053300000A00", {"room-1", 1, 2}, {}, &window);
    dialog.show();
    ok = SaveWidget(dialog, dir + "/commission.png") && ok;
    dialog.hide();
    ok = SaveNodeDialogs(options, window, dir) && ok;
    // Must be set before ConfigureSelected, which hands the opened control to this function. The
    // pictures are then taken from the control in place of the default, which would run the
    // sheet's properties verb.
    window.SetOpenSheet([&](IOleObject& control) { ok = SheetSnapshots::Take(windows, control, dir) && ok; });
    window.ConfigureSelected();
    // Checked apart from ok: when no sheet opened, the function above never ran and ok says
    // nothing about it. The window's status bar then has the reason.
    if (!window.Configured()) {
        std::cerr << "zr3-host: " << window.StatusText().toStdString() << "\n";
        return 1;
    }
    return ok ? 0 : 1;
}
} // namespace

int RunNetworkWindow(const HostOptions& options, const std::string& selected)
{
    auto started = WindowApplication::Start(options);
    if (!started) {
        std::cerr << "zr3-host: " << started.Error() << "\n";
        return 1;
    }
    WindowApplication& application = **started;
    WindowTrace& trace = application.Trace();
    // The node and the log are declared outside the block below because the window keeps pointers
    // to them and must be gone before they are.
    SimulatedNode simulated;
    WriteLog writeLog(WriteLog::PathFor(options.log));
    int status = 0;
    {
        // The block ends the window, whose session waits for the work in progress, before the
        // write log is asked for its problem. Trouble with the last writes is therefore included.
        NetworkWindow::Services services{&options,       &simulated,           &writeLog,
                                         trace.Writer(), trace.SiteObserver(), trace.NetworkObserver()};
        NetworkWindow window(services);
        application.Windows().SetDialogOwner(&window);
        window.show();
        const std::string row = selected.empty() ? NetworkWindow::kBuiltInName : selected;
        // Checked before either mode starts, so a wrong name ends with status 1 and neither
        // pictures nor an event loop.
        if (!window.SelectNode(row)) {
            std::cerr << "zr3-host: the network window shows no node " << Quoted(row) << ": "
                      << window.StatusText().toStdString() << "\n";
            status = 1;
        } else if (!options.snapshot.empty()) {
            status = TakeNetworkSnapshots(application.Windows(), window, options, options.snapshot);
        } else {
            // The simulation advances only in this branch; while pictures are taken the node is
            // not stepped. The timer is declared after the generator its function refers to, and
            // so is destroyed first.
            std::mt19937 random(std::random_device{}());
            QTimer simulation;
            QObject::connect(&simulation, &QTimer::timeout, [&] { simulated.Advance(kSimulationStepMs, random); });
            simulation.start(kSimulationStepMs);
            if (options.configure)
                QTimer::singleShot(0, &window, [&] { window.ConfigureSelected(); });
            status = application.Exec();
        }
        // Taken back while the window still exists, so that the window system is not left with a
        // pointer to a destroyed owner.
        application.Windows().SetDialogOwner(nullptr);
    }
    // Only a warning: the exit status stays what the window's run gave.
    if (const std::string problem = writeLog.Problem(); !problem.empty())
        std::cerr << "zr3-host: warning: " << problem << "\n";
    return status;
}
