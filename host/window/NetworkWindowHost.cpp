#include "host/window/NetworkWindowHost.h"

#include "host/hosting/NodePlugin.h"
#include "host/simulator/SimulatedNode.h"
#include "host/window/CommissionDialog.h"
#include "host/window/LayoutReporter.h"
#include "host/window/NetworkWindow.h"
#include "host/window/SheetSnapshots.h"
#include "host/window/WindowApplication.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <iostream>
#include <random>

namespace {
constexpr int kSimulationStepMs = 1000;

bool SaveWidget(QWidget& widget, const std::string& path)
{
    QApplication::processEvents();
    if (!widget.grab().save(QString::fromStdString(path)))
        return false;
    std::cout << path << "\n";
    return true;
}

// The network window, the commission dialog (for an example device) and the sheet on the
// built-in node with its About box.
int TakeNetworkSnapshots(QtWindowSystem& windows, NetworkWindow& window, const std::string& dir)
{
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::cerr << "zr3-host: cannot create the folder '" << dir << "'.\n";
        return 1;
    }
    bool ok = SaveWidget(window, dir + "/network.png");
    CommissionDialog dialog("053300000A00", {"room-1", 1, 2}, {}, &window);
    dialog.show();
    ok = SaveWidget(dialog, dir + "/commission.png") && ok;
    dialog.hide();
    window.SetOpenSheet([&](IOleObject& control) { ok = SheetSnapshots::Take(windows, control, dir) && ok; });
    window.NodeView().selectRow(0);
    window.ConfigureSelected();
    if (!window.Configured()) {
        std::cerr << "zr3-host: " << window.StatusText().toStdString() << "\n";
        return 1;
    }
    return ok ? 0 : 1;
}
} // namespace

int RunNetworkWindow(const HostOptions& options)
{
    auto started = WindowApplication::Start(options);
    if (!started) {
        std::cerr << "zr3-host: " << started.Error() << "\n";
        return 1;
    }
    WindowApplication& application = **started;
    WindowTrace& trace = application.Trace();
    SimulatedNode simulated;
    WriteLog writeLog(WriteLog::PathFor(options.log));
    int status = 0;
    {
        NetworkWindow::Services services{&options,          &simulated,           &writeLog, trace.Writer(),
                                         trace.SiteObserver(), trace.NetworkObserver()};
        NetworkWindow window(services);
        application.Windows().SetDialogOwner(&window);
        window.show();
        if (!options.snapshot.empty()) {
            status = TakeNetworkSnapshots(application.Windows(), window, options.snapshot);
        } else {
            std::mt19937 random(std::random_device{}());
            QTimer simulation;
            QObject::connect(&simulation, &QTimer::timeout,
                             [&] { simulated.Advance(kSimulationStepMs, random); });
            simulation.start(kSimulationStepMs);
            if (options.configure)
                QTimer::singleShot(0, &window, [&] { window.ConfigureSelected(); });
            status = application.Exec();
        }
        application.Windows().SetDialogOwner(nullptr);
    }
    if (const std::string problem = writeLog.Problem(); !problem.empty())
        std::cerr << "zr3-host: warning: " << problem << "\n";
    return status;
}
