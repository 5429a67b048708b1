#pragma once
// zr3-host open without --node: the network window. A table of the nodes (the built-in
// simulated node first, then the network store's), whether each answers and the host's last
// write to it, the new devices heard on the network, and the command line's actions on them:
// discover, commission, configure (the plug-in's sheet on the node, as open --node opens it),
// wink and forget; open --node selects its node's row, and --configure opens the sheet on the
// selected one. Everything that talks to the network runs on the session's executor; its
// changes come back to the window's thread as queued calls, so that the window never waits.
#include "host/lon/LonNode.h"
#include "host/lon/NetworkRecords.h"
#include "host/options/HostOptions.h"
#include "host/script/TraceWriter.h"
#include "host/session/NetworkSession.h"
#include "host/simulator/SimulatedNode.h"
#include "host/window/NewDeviceModel.h"
#include "host/window/NodeTableModel.h"
#include "host/writelog/WriteLog.h"
#include "platform/com/Unknown.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ClientSiteObserver;
class LayoutReporter;
class NaturalSortFilter;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class WindowTrace;

class NetworkWindow : public QMainWindow {
public:
    static constexpr int kRefreshMs = 10000;
    static constexpr const char* kBuiltInName = "Simulated room controller";

    struct Services {
        const HostOptions* options = nullptr;
        SimulatedNode* simulated = nullptr;
        WriteLog* writeLog = nullptr;
        TraceWriter* trace = nullptr;                // null when not tracing
        ClientSiteObserver* siteObserver = nullptr;  // null when not tracing
        lon::LonObserver* networkObserver = nullptr; // null when not tracing
    };
    // Asked before a node is forgotten; true to go on.
    using Confirm = std::function<bool(const std::string& question)>;
    // Runs an open control's sheet; the default invokes its properties verb.
    using OpenSheet = std::function<void(IOleObject& control)>;
    // Runs one of the node menu's dialogs, shown and traced; the default runs it modally.
    using RunDialog = std::function<void(QDialog& dialog)>;

    // The menus' actions (their object names as the trace has them: "discover", "profileSave").
    enum class Action {
        Discover,
        Refresh,
        Commission,
        Configure,
        Wink,
        Forget,
        Nv,
        ProfileSave,
        ProfileCompare,
        ProfileApply,
        WriteLog,
        Count
    };

    explicit NetworkWindow(Services services, QWidget* parent = nullptr);
    ~NetworkWindow() override;

    // Reads the network store and the registry again; states are kept for the names known.
    void LoadNodes();
    // Asks every network node whether it answers, a few at once on the session's round
    // workers; no-op while a round is under way.
    void Refresh();
    void Discover();
    void CommissionSelected();
    // Commissions the device without the dialog, as its OK does.
    void Commission(const lon::NeuronId& id, const std::string& name, int subnet, std::optional<int> node);
    void ConfigureSelected();
    // Selects the node's row alone (the built-in node's by kBuiltInName); false when the table
    // shows no node of that name.
    bool SelectNode(const std::string& name);
    void WinkSelected();
    void ForgetSelected();
    // The node menu's dialogs, each the command of that name on the selection: nv and profile
    // save on one commissioned node, profile diff and apply on every selected one, log on the
    // selected node or on all.
    void NvSelected();
    void SaveProfileSelected();
    void CompareSelected();
    void ApplySelected();
    void WriteLogSelected();

    void SetConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void SetOpenSheet(OpenSheet openSheet) { m_openSheet = std::move(openSheet); }
    void SetRunDialog(RunDialog runDialog) { m_runDialog = std::move(runDialog); }
    // Adds a device as discovery or a service pin would.
    void AddDevice(const lon::DiscoveredNode& found, bool select);

    const NodeTableModel& Nodes() const { return m_nodes; }
    const NewDeviceModel& Devices() const { return m_devices; }
    QTableView& NodeView() { return *m_nodeView; }
    QLineEdit& Filter() { return *m_filter; }
    // The status bar's text.
    QString StatusText() const;
    bool Busy() const { return m_refreshing || m_discovering || m_commissioning > 0; }
    // Whether the last ConfigureSelected opened a sheet.
    bool Configured() const { return m_configured; }
    // The node whose sheet is open; empty when none is.
    const std::string& Configuring() const { return m_configuring; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTableView* MakeView(const char* objectName, QAbstractItemModel& model);
    void MakeMenus();
    struct ActionDeclaration;
    // The menus' actions in their menus' order.
    static const std::vector<ActionDeclaration>& ActionDeclarations();
    void AddAction(QMenu& menu, const ActionDeclaration& declaration);
    QAction& ActionOf(Action action);
    void UpdateActions();
    void Say(const std::string& message);
    // refreshBegan: the trace time the refresh that ends with this event began.
    void TraceRows(std::optional<std::int64_t> refreshBegan = std::nullopt);
    TraceWriter::NamedRects RowRects() const;
    void UpdateTitle();

    // The file name of the module registered for the program ID; none when none is.
    std::optional<std::string> PluginFileFor(const lon::ProgramId& programId);
    // The selected node's row; none when no node or several are selected.
    std::optional<int> SelectedNodeRow() const;
    // The names of the selected nodes of the network store (at least one, but one only where
    // single), or why the selection does not do for a dialog of the network store's nodes.
    Expected<std::vector<std::string>> SelectedNetworkNodes(bool single) const;
    void ShowDialog(QDialog& dialog);
    // Shows the dialog make gives for the selected network nodes, or says why there is none.
    using MakeDialog = std::function<std::unique_ptr<QDialog>(const std::vector<std::string>& nodes)>;
    void WithSelectedNodes(bool single, const MakeDialog& make);
    std::optional<int> SelectedDeviceRow() const;
    std::optional<CommissionedNode> RecordOf(const std::string& name);

    // A change the session reported, on the window's thread.
    void Apply(SessionChange change);
    void ShowAnswer(const std::string& name, bool answers);
    void FinishRefresh(std::map<std::string, std::string> lastWrites);
    void DiscoveryDone(std::vector<lon::DiscoveredNode> found, std::string error);
    void CommissionDone(const lon::NeuronId& id, const NodeCommissioner::Outcome& outcome);
    void ConfigureNode(const NodeRow& row);

    Services m_services;
    std::string m_networkProblem;
    std::map<std::string, std::optional<std::string>> m_pluginFiles; // by program ID
    std::vector<lon::NeuronId> m_recordedIds;

    NodeTableModel m_nodes;
    NewDeviceModel m_devices;
    NaturalSortFilter* m_nodeSort;
    NaturalSortFilter* m_deviceSort;
    QTableView* m_nodeView = nullptr;
    QTableView* m_deviceView = nullptr;
    QLineEdit* m_filter = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    std::array<QAction*, static_cast<std::size_t>(Action::Count)> m_actions{};
    LayoutReporter* m_layout = nullptr;

    QTimer m_refreshTimer;
    QTimer m_progressTimer;
    QTimer m_sheetWatch;
    QElapsedTimer m_discoveryClock;
    bool m_refreshing = false;
    std::int64_t m_refreshBegan = 0; // trace time
    bool m_configured = false;
    bool m_discovering = false;
    int m_commissioning = 0;
    std::string m_configuring;
    const lon::LonNode* m_sheetNode = nullptr;
    Confirm m_confirm;
    OpenSheet m_openSheet;
    RunDialog m_runDialog;

    // Last: its executor ends (and waits for the work in progress) before what that work
    // reports to goes.
    NetworkSession m_session;
};
