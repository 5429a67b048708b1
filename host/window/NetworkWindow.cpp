/*
 * Shows the recorded nodes and the newly heard devices in two tables and runs the menu's work on
 * the selected rows. Refreshing, discovery and commissioning are handed to m_session; their
 * results come back as SessionChange values, posted to the window's thread and sorted out by
 * Apply. m_refreshing and m_discovering stay set from request to result, so a second request
 * meanwhile is dropped. LoadNodes rebuilds the node table from the store, while Refresh renews the
 * states and last writes of the rows already there. The views show sorted, filtered proxies, so a
 * selected row is mapped to its source row before use.
 */
#include "host/window/NetworkWindow.h"

#include "host/base/FoldedCase.h"
#include "host/base/UserText.h"
#include "host/hosting/NodePlugin.h"
#include "host/hosting/PluginNodeVariables.h"
#include "host/hosting/RegistryStores.h"
#include "host/lon/LonNode.h"
#include "host/network/NetworkCommands.h"
#include "host/network/NodeCommissioner.h"
#include "host/session/LastWrites.h"
#include "host/window/CommissionDialog.h"
#include "host/window/LayoutReporter.h"
#include "host/window/NaturalSortFilter.h"
#include "host/window/NodeControl.h"
#include "host/window/TurnTakingNode.h"
#include "host/window/WindowSettings.h"
#include "host/window/dialogs/ApplyProfileDialog.h"
#include "host/window/dialogs/CompareProfileDialog.h"
#include "host/window/dialogs/NvDialog.h"
#include "host/window/dialogs/SaveProfileDialog.h"
#include "host/window/dialogs/WriteLogDialog.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// How often the title is brought up to date while a node's sheet is open.
constexpr int kSheetWatchMs = 500;
const char* const kTitle = "zr3-host";

// Calls done on the window's thread, with the window alive.
template <class Function>
void PostTo(QObject* window, Function&& function)
{
    // Queued even when the caller is already on the window's thread, so function runs from the
    // event loop and not inside the caller. Qt drops the call if window is destroyed before it is
    // delivered.
    QMetaObject::invokeMethod(window, std::forward<Function>(function), Qt::QueuedConnection);
}
} // namespace

// The steps depend on each other. The views need the proxies, MakeMenus needs both views because
// it ends in UpdateActions, and m_layout has to exist before the first sort, row change or filter
// text, whose signals call it. The rows are loaded once all of that is in place.
NetworkWindow::NetworkWindow(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(services),
      m_nodeSort(new NaturalSortFilter(
          {NodeTableModel::Name, NodeTableModel::NeuronId, NodeTableModel::Ip, NodeTableModel::SubnetNode},
          NodeTableModel::PinnedRole, this)),
      m_deviceSort(new NaturalSortFilter({NewDeviceModel::NeuronId, NewDeviceModel::Ip}, 0, this)),
      m_session(*services.options)
{
    setObjectName("networkWindow");
    setWindowTitle(kTitle);
    m_nodeSort->setSourceModel(&m_nodes);
    m_deviceSort->setSourceModel(&m_devices);

    m_filter = new QLineEdit;
    m_filter->setObjectName("filter");
    m_filter->setPlaceholderText("Filter by name, Neuron ID or address");
    m_filter->setClearButtonEnabled(true);
    // One filter text serves both tables, each proxy matching it against its own columns.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_nodeSort->SetFilterText(text);
        m_deviceSort->SetFilterText(text);
        m_layout->Report();
    });
    m_nodeView = MakeView("nodes", *m_nodeSort);
    m_deviceView = MakeView("newDevices", *m_deviceSort);
    m_nodeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_nodeView, &QTableView::activated, this, [this] { ConfigureSelected(); });
    connect(m_deviceView, &QTableView::activated, this, [this] { CommissionSelected(); });

    auto* devicesLabel = new QLabel("New devices (discover with Ctrl+D; commission with Return):");
    devicesLabel->setObjectName("newDevicesLabel");
    auto* devicesPane = new QWidget;
    auto* devicesLayout = new QVBoxLayout(devicesPane);
    devicesLayout->setContentsMargins(0, 0, 0, 0);
    devicesLayout->addWidget(devicesLabel);
    devicesLayout->addWidget(m_deviceView);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("splitter");
    splitter->addWidget(m_nodeView);
    splitter->addWidget(devicesPane);
    // Extra height is shared out 3 to 1 in favour of the node table.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_filter);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    m_status = new QLabel;
    m_status->setObjectName("status");
    m_progress = new QProgressBar;
    m_progress->setObjectName("discoverProgress");
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    statusBar()->setObjectName("statusBar");
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    MakeMenus();

    // Made after the named widgets, because the reporter watches just the ones it finds when it is
    // constructed, and before the sort and LoadNodes below, which already reach it through the
    // models' signals.
    m_layout = new LayoutReporter(*this, m_services.trace, [this] { return RowRects(); });
    resize(900, 520);
    m_nodeView->sortByColumn(NodeTableModel::Name, Qt::AscendingOrder);
    m_nodeView->horizontalHeader()->resizeSection(NodeTableModel::Name, 180);
    m_nodeView->horizontalHeader()->resizeSection(NodeTableModel::ProgramId, 180);
    m_deviceView->horizontalHeader()->resizeSection(NewDeviceModel::ProgramId, 180);
    m_deviceView->horizontalHeader()->resizeSection(NewDeviceModel::Plugin, 130);
    // Comes after the default widths, which would otherwise overwrite the restored ones.
    WindowSettings::Restore(*this, *m_nodeView->horizontalHeader());
    connect(m_nodeView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { m_layout->Report(); });

    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
    // Time stands in for progress. The value is capped because QProgressBar ignores one beyond its
    // range: with a maximum of 3000, a tick at 3100 ms still shows a full bar, which stays until
    // DiscoveryDone hides it.
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        m_progress->setValue(static_cast<int>(std::min<qint64>(m_discoveryClock.elapsed(), m_progress->maximum())));
    });
    connect(&m_sheetWatch, &QTimer::timeout, this, [this] { UpdateTitle(); });
    m_refreshTimer.start(kRefreshMs);

    // The listener only posts, since Apply changes widgets and Qt allows that on the window's
    // thread alone. It is set before Connect and the first Refresh, so their changes find it in
    // place.
    m_session.SetListener([this](SessionChange change) {
        PostTo(this, [this, change = std::move(change)]() mutable { Apply(std::move(change)); });
    });
    LoadNodes();
    // Without a host, the reason is whatever LoadNodes just left on the status line. That may be
    // nothing, when the store was read without an error; Discover has a text of its own for that
    // case.
    if (!m_session.Host())
        m_networkProblem = StatusText().toStdString();
    // The sheet sends from the host's own address, as open --node does; the workers from their own.
    else if (const auto connected = m_session.Connect(); !connected)
        m_networkProblem = connected.Error();
    m_nodeView->setFocus();
    if (m_nodeSort->rowCount() > 0)
        m_nodeView->selectRow(0);
    // The timer first fires after kRefreshMs, so the first check is started by hand.
    Refresh();
}

NetworkWindow::~NetworkWindow() = default;

// Builds a table in the form both tables share and ties its model to the window: a new selection
// updates the menu, and a change of rows or order asks for a layout record. Single selection is
// the default here; the constructor widens it for the nodes.
QTableView* NetworkWindow::MakeView(const char* objectName, QAbstractItemModel& model)
{
    auto* view = new QTableView;
    view->setObjectName(objectName);
    view->setModel(&model);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->horizontalHeader()->setDefaultSectionSize(120);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { m_layout->Report(); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { m_layout->Report(); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { m_layout->Report(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { m_layout->Report(); });
    return view;
}

// A menu action, declared once: where it goes, what it shows and what it runs. A separator goes
// before one that opens a group.
struct NetworkWindow::ActionDeclaration {
    // The index into m_actions under which AddAction stores the finished QAction.
    NetworkWindow::Action action;
    bool inNodeMenu;
    bool opensGroup;
    const char* objectName; // as the trace and the tests find it
    const char* text;
    // Left empty for an action without a shortcut.
    QKeySequence key;
    void (NetworkWindow::*slot)();
};

// The order here is the order within each menu. An Action without an entry leaves its place in
// m_actions unfilled, and ActionOf dereferences that place without a check, so a new Action that
// UpdateActions handles needs a line here too.
const std::vector<NetworkWindow::ActionDeclaration>& NetworkWindow::ActionDeclarations()
{
    using A = NetworkWindow::Action;
    using W = NetworkWindow;
    static const std::vector<ActionDeclaration> declarations{
        {A::Discover, false, false, "discover", "&Discover", QKeySequence("Ctrl+D"), &W::Discover},
        {A::Refresh, false, false, "refresh", "&Refresh states", QKeySequence(Qt::Key_F5), &W::Refresh},
        {A::Commission, true, false, "commission", "&Commission\u2026", {}, &W::CommissionSelected},
        {A::Configure, true, false, "configure", "Con&figure\u2026", {}, &W::ConfigureSelected},
        {A::Wink, true, false, "wink", "&Wink", QKeySequence("Ctrl+W"), &W::WinkSelected},
        {A::Forget, true, false, "forget", "&Forget\u2026", QKeySequence::Delete, &W::ForgetSelected},
        {A::Nv, true, true, "nv", "&NV\u2026", {}, &W::NvSelected},
        {A::ProfileSave, true, false, "profileSave", "&Save profile\u2026", {}, &W::SaveProfileSelected},
        {A::ProfileCompare, true, false, "profileCompare", "Co&mpare with profile\u2026", {}, &W::CompareSelected},
        {A::ProfileApply, true, false, "profileApply", "&Apply profile\u2026", QKeySequence("Ctrl+P"),
         &W::ApplySelected},
        {A::WriteLog, true, false, "writeLog", "Write &log\u2026", {}, &W::WriteLogSelected},
    };
    return declarations;
}

void NetworkWindow::AddAction(QMenu& menu, const ActionDeclaration& declaration)
{
    if (declaration.opensGroup)
        menu.addSeparator();
    QAction* action = menu.addAction(QString::fromUtf8(declaration.text));
    action->setObjectName(declaration.objectName);
    if (!declaration.key.isEmpty())
        action->setShortcut(declaration.key);
    // The slot pointer is captured by value and the lambda takes no argument, which drops the
    // checked flag that triggered carries.
    connect(action, &QAction::triggered, this, [this, slot = declaration.slot] { (this->*slot)(); });
    m_actions[static_cast<std::size_t>(declaration.action)] = action;
}

// Quit stands outside the declarations because it runs QWidget::close and not a slot of this
// class; closing that way goes through closeEvent, which saves the window's settings.
// UpdateActions comes last, as it needs each action it switches to exist.
void NetworkWindow::MakeMenus()
{
    menuBar()->setObjectName("menuBar");
    QMenu* network = menuBar()->addMenu("&Network");
    network->setObjectName("networkMenu");
    QMenu* node = menuBar()->addMenu("N&ode");
    node->setObjectName("nodeMenu");
    for (const ActionDeclaration& declaration : ActionDeclarations())
        AddAction(declaration.inNodeMenu ? *node : *network, declaration);
    network->addSeparator();
    QAction* quit = network->addAction("&Quit");
    quit->setObjectName("quit");
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    UpdateActions();
}

QAction& NetworkWindow::ActionOf(Action action) { return *m_actions[static_cast<std::size_t>(action)]; }

// Called after each change of selection or rows. With two network nodes selected, SelectedNodeRow
// is empty and the single query fails, so only comparing and applying a profile stay enabled among
// the node actions switched here. Adding the built-in node to that selection disables those two as
// well. Discover, Refresh and the write log are left alone: they need no selection.
void NetworkWindow::UpdateActions()
{
    const auto node = SelectedNodeRow();
    const bool networkNode = node && !m_nodes.RowAt(*node).builtIn;
    const bool one = SelectedNetworkNodes(true).HasValue();
    const bool some = SelectedNetworkNodes(false).HasValue();
    ActionOf(Action::Configure).setEnabled(node.has_value());
    ActionOf(Action::Wink).setEnabled(networkNode);
    ActionOf(Action::Forget).setEnabled(networkNode);
    ActionOf(Action::Commission).setEnabled(SelectedDeviceRow().has_value());
    ActionOf(Action::Nv).setEnabled(one);
    ActionOf(Action::ProfileSave).setEnabled(one);
    ActionOf(Action::ProfileCompare).setEnabled(some);
    ActionOf(Action::ProfileApply).setEnabled(some);
}

QString NetworkWindow::StatusText() const { return m_status->text(); }

// Replaces the message before it; the status line keeps no history, so the last of several calls
// wins.
void NetworkWindow::Say(const std::string& message) { m_status->setText(QString::fromStdString(message)); }

// Gives the file name of the plugin for a program ID, or nothing when there is none. A module
// named in the options is used for any ID and keeps the stores from being searched.
std::optional<std::string> NetworkWindow::PluginFileFor(const lon::ProgramId& programId)
{
    const std::string key = programId.Text();
    const auto known = m_pluginFiles.find(key);
    if (known != m_pluginFiles.end())
        return known->second;
    std::optional<std::string> file;
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is taken;
    // "/a/b/x.dll" gives "x.dll".
    if (!m_services.options->module.empty())
        file = m_services.options->module.substr(m_services.options->module.find_last_of('/') + 1);
    else if (const auto location = FindPluginInStores(*m_services.options, key))
        file = location->modulePath.substr(location->modulePath.find_last_of('/') + 1);
    // A miss is stored as well, so an ID without a plugin does not cause a search of the stores at
    // each LoadNodes.
    m_pluginFiles[key] = file;
    return file;
}

// Replaces all node rows with the built-in node followed by the store's records. When the store
// cannot be read, the error is shown and only the built-in row remains. Rows that were there
// before keep their answer and last write, so reloading does not throw them back to Checking.
void NetworkWindow::LoadNodes()
{
    std::map<std::string, NodeAnswer> known;
    std::map<std::string, std::string> writes;
    // Answers are carried over by exact name, last writes by the name with its case folded. The
    // built-in row uses the empty key for its last write, which keeps it apart from a recorded
    // node of the same name.
    for (const NodeRow& row : m_nodes.Rows()) {
        known[row.name] = row.answer;
        writes[row.builtIn ? std::string() : FoldedCase(row.name)] = row.lastWrite;
    }
    std::vector<NodeRow> rows;
    NodeRow builtIn;
    builtIn.name = kBuiltInName;
    builtIn.programId = SimulatedNode::ProgramIdText();
    builtIn.ip = "built-in";
    builtIn.plugin = PluginFileFor(*lon::ProgramId::Parse(builtIn.programId));
    builtIn.answer = NodeAnswer::Answers;
    builtIn.builtIn = true;
    rows.push_back(builtIn);
    // Emptied together with the rows and filled again below: AddDevice uses this list to turn away
    // devices that are already recorded.
    m_recordedIds.clear();

    const auto nodes = m_session.ReadNodes();
    if (!nodes) {
        Say(nodes.Error());
    } else {
        for (const CommissionedNode& node : *nodes) {
            NodeRow row;
            row.name = node.name;
            row.neuronId = lon::PlainHex(node.neuronId.bytes);
            row.programId = node.programId.Text();
            row.number = NodeNumber{node.subnet, node.node};
            // A record whose address cannot be derived still gets a row, with "-" in place of the
            // address; Refresh then leaves it out of its targets.
            const auto address = m_session.AddressOf(node);
            row.ip = address ? address->ip.Text() : "-";
            row.plugin = PluginFileFor(node.programId);
            const auto state = known.find(node.name);
            row.answer = state == known.end() ? NodeAnswer::Checking : state->second;
            rows.push_back(row);
            m_recordedIds.push_back(node.neuronId);
        }
    }
    // The map's operator[] gives an empty text for a name that was not in the old table.
    for (NodeRow& row : rows)
        row.lastWrite = writes[row.builtIn ? std::string() : FoldedCase(row.name)];
    m_nodes.SetRows(std::move(rows));
    // A device that has become a recorded node must not be listed in both tables.
    for (const lon::NeuronId& id : m_recordedIds)
        m_devices.Remove(id);
    TraceRows();
    UpdateActions();
}

// Reads one record straight from the store, for work that needs more than the table row holds. A
// failure is already shown on the status line when this returns nothing, so callers just stop.
std::optional<CommissionedNode> NetworkWindow::RecordOf(const std::string& name)
{
    auto store = m_session.OpenStore();
    if (!store) {
        Say(store.Error());
        return std::nullopt;
    }
    auto node = (*store)->NamedNode(name);
    if (!node) {
        Say(node.Error());
        return std::nullopt;
    }
    return *node;
}

// Gives a row of m_nodes, not of the view, and only when exactly one is selected: none and several
// both give nothing. In a sorted view the top row may well be source row 3, which is why the index
// is mapped.
std::optional<int> NetworkWindow::SelectedNodeRow() const
{
    const QModelIndexList selected = m_nodeView->selectionModel()->selectedRows();
    if (selected.size() != 1)
        return std::nullopt;
    return m_nodeSort->mapToSource(selected.front()).row();
}

// Gives the selected names, or a sentence ready for Say. A success holds at least one name, and
// exactly one when single is set. One built-in row among the selected fails the whole request
// instead of being skipped.
Expected<std::vector<std::string>> NetworkWindow::SelectedNetworkNodes(bool single) const
{
    const QModelIndexList selected = m_nodeView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return Unexpected{"select a node of the network first."};
    if (single && selected.size() > 1)
        return Unexpected{"select one node only: this works on one node at a time."};
    std::vector<std::string> names;
    for (const QModelIndex& index : selected) {
        const NodeRow& row = m_nodes.RowAt(m_nodeSort->mapToSource(index).row());
        if (row.builtIn)
            return Unexpected{"the built-in simulated node is not on the network: this works on commissioned nodes "
                              "only; select one of them (or use the command with --simulated)."};
        names.push_back(row.name);
    }
    return names;
}

// Runs a dialog to its end, through m_runDialog when that is set and exec otherwise. The reporter
// is a child of the dialog yet lives on this stack, so it has to be destroyed first; it is, since
// the caller owns the dialog and still holds it when this returns.
void NetworkWindow::ShowDialog(QDialog& dialog)
{
    LayoutReporter reporter(dialog, m_services.trace);
    if (m_runDialog)
        m_runDialog(dialog);
    else
        dialog.exec();
    Refresh(); // for the writes it made
}

// Checks the selection before a dialog is made, so make is called only with names that fit. That
// is what lets the makers for a single node use nodes.front() without a test.
void NetworkWindow::WithSelectedNodes(bool single, const MakeDialog& make)
{
    const auto nodes = SelectedNetworkNodes(single);
    if (!nodes) {
        Say(nodes.Error());
        return;
    }
    const std::unique_ptr<QDialog> dialog = make(*nodes);
    ShowDialog(*dialog);
}

void NetworkWindow::NvSelected()
{
    WithSelectedNodes(true, [this](const std::vector<std::string>& nodes) -> std::unique_ptr<QDialog> {
        return std::make_unique<NvDialog>(*m_services.options, nodes.front(), this, &m_session);
    });
}

void NetworkWindow::SaveProfileSelected()
{
    WithSelectedNodes(true, [this](const std::vector<std::string>& nodes) -> std::unique_ptr<QDialog> {
        return std::make_unique<SaveProfileDialog>(*m_services.options, nodes.front(), this, &m_session);
    });
}

void NetworkWindow::CompareSelected()
{
    WithSelectedNodes(false, [this](const std::vector<std::string>& nodes) -> std::unique_ptr<QDialog> {
        return std::make_unique<CompareProfileDialog>(*m_services.options, nodes, this, &m_session);
    });
}

void NetworkWindow::ApplySelected()
{
    WithSelectedNodes(false, [this](const std::vector<std::string>& nodes) -> std::unique_ptr<QDialog> {
        return std::make_unique<ApplyProfileDialog>(*m_services.options, nodes, this, &m_session);
    });
}

// Does not go through WithSelectedNodes because the log can be opened without a usable selection:
// with none, several, or the built-in node selected, the dialog gets an empty name instead of an
// error being shown.
void NetworkWindow::WriteLogSelected()
{
    const auto one = SelectedNetworkNodes(true);
    WriteLogDialog dialog(*m_services.options, one ? one->front() : std::string(), this, &m_session);
    ShowDialog(dialog);
}

// The device table allows a single selected row, so the first one is the only one.
std::optional<int> NetworkWindow::SelectedDeviceRow() const
{
    const QModelIndexList selected = m_deviceView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return m_deviceSort->mapToSource(selected.front()).row();
}

// Returns false when no row has the name, and also when the row exists but the filter hides it, as
// the proxy then gives an invalid index.
bool NetworkWindow::SelectNode(const std::string& name)
{
    const int row = m_nodes.RowNamed(name);
    if (row < 0)
        return false;
    const QModelIndex shown = m_nodeSort->mapFromSource(m_nodes.index(row, 0));
    if (!shown.isValid())
        return false;
    m_nodeView->selectionModel()->setCurrentIndex(shown,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_nodeView->scrollTo(shown);
    m_nodeView->setFocus();
    return true;
}

// Writes the nodes and then the new devices as one list. Devices have no name yet, and they count
// as answering because they were heard from. FinishRefresh passes refreshBegan; the other callers
// leave it empty, as their rows do not mark the end of a refresh.
void NetworkWindow::TraceRows(std::optional<std::int64_t> refreshBegan)
{
    if (!m_services.trace)
        return;
    std::vector<TraceWriter::NodeState> rows;
    // The first field is the name that devices lack.
    for (const NodeRow& row : m_nodes.Rows())
        rows.push_back({row.name, row.neuronId, NodeAnswerWord(row.answer)});
    for (const NewDevice& device : m_devices.Devices())
        rows.push_back({std::nullopt, lon::PlainHex(device.neuronId.bytes), NodeAnswerWord(NodeAnswer::Answers)});
    m_services.trace->Nodes(rows, refreshBegan);
}

// Gives the screen rectangle of each row at least partly in view, keyed by node name or, for a
// device, by its Neuron ID in hex. LayoutReporter calls it when it writes, so the scroll position
// is that of the moment.
TraceWriter::NamedRects NetworkWindow::RowRects() const
{
    TraceWriter::NamedRects rects;
    auto add = [&](const QTableView& view, const QSortFilterProxyModel& sort,
                   const std::function<std::string(int)>& key) {
        const QRect visible = view.viewport()->rect();
        for (int row = 0; row < sort.rowCount(); ++row) {
            const QRect first = view.visualRect(sort.index(row, 0));
            const QRect last = view.visualRect(sort.index(row, sort.columnCount() - 1));
            // The first and last cells span the row, and the cut leaves what the viewport shows. A
            // row at y 190 with a height of 30, in a viewport 200 high, keeps a height of 10; a
            // row scrolled out of view becomes empty and is left out.
            const QRect rect = first.united(last).intersected(visible);
            if (!rect.isEmpty())
                rects.emplace_back(key(sort.mapToSource(sort.index(row, 0)).row()),
                                   LayoutReporter::OnScreen(*view.viewport(), rect));
        }
    };
    add(*m_nodeView, *m_nodeSort, [this](int row) { return m_nodes.RowAt(row).name; });
    add(*m_deviceView, *m_deviceSort,
        [this](int row) { return lon::PlainHex(m_devices.DeviceAt(row).neuronId.bytes); });
    return rects;
}

// Starts a check of all nodes that have an address and returns at once: answers arrive through
// ShowAnswer, the end through FinishRefresh. A call while one is running does nothing, so the
// timer and the other callers need not coordinate.
void NetworkWindow::Refresh()
{
    if (m_refreshing)
        return;
    if (m_services.trace)
        m_refreshBegan = m_services.trace->Now();
    // Without a connection no node can be asked, but the last writes come from the log file and
    // can still be shown.
    if (!m_session.Connected()) {
        FinishRefresh(LastWritesIn(m_services.writeLog->Path()));
        return;
    }
    std::vector<NetworkSession::StateTarget> targets;
    for (const NodeRow& row : m_nodes.Rows()) {
        // The built-in node has no number on the network and is not asked.
        if (!row.number)
            continue;
        CommissionedNode node;
        node.name = row.name;
        node.subnet = row.number->subnet;
        node.node = row.number->node;
        if (const auto address = m_session.AddressOf(node))
            targets.push_back({row.name, *address});
    }
    // Set only on the path where a StatesChecked will clear it again.
    m_refreshing = true;
    m_session.CheckStates(std::move(targets), m_services.writeLog->Path());
}

// Hands each kind of change to the method that deals with it. std::visit wants an overload for
// each alternative, so a new kind added to SessionChange without one here does not compile. The
// change is taken by value, which lets the handlers move lists out of it.
void NetworkWindow::Apply(SessionChange change)
{
    struct Visit {
        NetworkWindow& window;
        void operator()(session::NodeState& state) { window.ShowAnswer(state.name, state.answers); }
        void operator()(session::StatesChecked& checked) { window.FinishRefresh(std::move(checked.lastWrites)); }
        void operator()(session::DevicesFound& found)
        {
            window.DiscoveryDone(std::move(found.found), std::move(found.problem));
        }
        void operator()(session::ServicePinHeard& pin) { window.AddDevice(pin.found, true); }
        void operator()(session::CommissionEnded& ended) { window.CommissionDone(ended.id, ended.outcome); }
        void operator()(session::Notice& notice) { window.Say(notice.message); }
    };
    std::visit(Visit{*this}, change);
}

// Rows are traced only if SetAnswer reports a change. The title is renewed either way, as it also
// depends on the open sheet's own node.
void NetworkWindow::ShowAnswer(const std::string& name, bool answers)
{
    if (m_nodes.SetAnswer(name, answers ? NodeAnswer::Answers : NodeAnswer::DoesNotAnswer))
        TraceRows();
    UpdateTitle();
}

// The common end of both ways through Refresh. Clearing m_refreshing is what allows the next one
// to start.
void NetworkWindow::FinishRefresh(std::map<std::string, std::string> lastWrites)
{
    m_refreshing = false;
    m_nodes.SetLastWrites(lastWrites);
    // Even when no state changed, so that a trace shows when each refresh began and ended.
    TraceRows(m_refreshBegan);
}

// Names the node being configured when it is silent. Two sources count: the sheet's own traffic,
// through m_sheetNode, and the last state check in the table; either is enough. The sheet's timer
// calls this over and over, so the title is set only if it differs.
void NetworkWindow::UpdateTitle()
{
    std::string title = kTitle;
    if (!m_configuring.empty()) {
        // Negative when the node has left the table while its sheet is open.
        const int row = m_nodes.RowNamed(m_configuring);
        const bool silent = (m_sheetNode && !m_sheetNode->Answers()) ||
            (row >= 0 && m_nodes.RowAt(row).answer == NodeAnswer::DoesNotAnswer);
        if (silent)
            title += " \u2014 " + Quoted(m_configuring) + " does not answer";
    }
    if (windowTitle() != QString::fromStdString(title))
        setWindowTitle(QString::fromStdString(title));
}

// Starts listening for listenMs and shows the progress bar for that time. m_discovering is cleared
// by DiscoveryDone, not by the clock, so the result and not the full bar decides when discovery
// may start again.
void NetworkWindow::Discover()
{
    if (m_discovering)
        return;
    if (!m_session.Connected()) {
        Say(m_networkProblem.empty() ? "the network store gives the host no address." : m_networkProblem);
        return;
    }
    m_discovering = true;
    const int listenMs = m_services.options->listenMs;
    m_progress->setRange(0, listenMs);
    m_progress->setValue(0);
    m_progress->show();
    m_discoveryClock.start();
    m_progressTimer.start(100);
    Say(QString::fromUtf8("discovering\u2026").toStdString());
    m_session.Discover(listenMs);
}

// Lists a device unless its Neuron ID is already recorded. A service pin sets select, as someone
// has just pointed at that device; discovery leaves it off and chooses a row once all are added.
void NetworkWindow::AddDevice(const lon::DiscoveredNode& found, bool select)
{
    for (const lon::NeuronId& id : m_recordedIds)
        if (id == found.identity.neuronId)
            return;
    NewDevice device;
    device.neuronId = found.identity.neuronId;
    device.programId = found.identity.programId;
    device.ip = found.ip;
    device.pluginRegistered = PluginFileFor(found.identity.programId).has_value();
    const int row = m_devices.Add(device);
    TraceRows();
    if (!select)
        return;
    const QModelIndex shown = m_deviceSort->mapFromSource(m_devices.index(row, 0));
    // The filter may hide the new device, in which case the selection stays as it was.
    if (shown.isValid()) {
        m_deviceView->selectRow(shown.row());
        m_deviceView->setFocus();
    }
}

// Ends a discovery, whether it worked or not: the flag, timer and bar are reset before the error
// is looked at, so a failed one can be tried again.
void NetworkWindow::DiscoveryDone(std::vector<lon::DiscoveredNode> found, std::string error)
{
    m_discovering = false;
    m_progressTimer.stop();
    m_progress->hide();
    if (!error.empty()) {
        Say(error);
        return;
    }
    // Answers come in any order; sorting makes the order in which rows are added depend on the
    // devices alone.
    std::sort(found.begin(), found.end(), [](const lon::DiscoveredNode& a, const lon::DiscoveredNode& b) {
        return a.identity.neuronId < b.identity.neuronId;
    });
    for (const lon::DiscoveredNode& node : found)
        AddDevice(node, false);
    if (found.empty()) {
        Say("no unconfigured node answered on the domain broadcast. Check that nodes are on the network and not yet "
            "commissioned; without multicast routing, ask one node with 'zr3-host lon discover --to IP'.");
        return;
    }
    // A row the user has already selected is kept.
    if (!SelectedDeviceRow() && m_deviceSort->rowCount() > 0) {
        m_deviceView->selectRow(0);
        m_deviceView->setFocus();
    }
    Say(std::to_string(found.size()) + " unconfigured node(s) answered; select one and press Return to commission it.");
}

// Proposes the host's subnet and the next free node number, lets the dialog check each choice
// against the store, and passes what was accepted to Commission.
void NetworkWindow::CommissionSelected()
{
    const auto row = SelectedDeviceRow();
    const auto& host = m_session.Host();
    if (!row || !host)
        return;
    // A copy, because the dialog runs an event loop in which a device may be added or removed and
    // the row number go stale.
    const NewDevice device = m_devices.DeviceAt(*row);
    auto store = m_session.OpenStore();
    if (!store) {
        Say(store.Error());
        return;
    }
    CommissionDialog::Choice proposed;
    proposed.subnet = host->subnet;
    const auto free = (*store)->NextFreeNode(host->subnet);
    // 0 when the store gives no free number; the dialog then opens with that as its proposal.
    proposed.node = free ? *free : 0;
    NetworkStore& checkStore = **store;
    // The check plans with a commissioner made for that one call and discarded after it. It refers
    // to the store opened above, which is declared earlier and so outlives the dialog.
    CommissionDialog dialog(
        lon::PlainHex(device.neuronId.bytes), proposed,
        [&checkStore, host = *host, id = device.neuronId](const CommissionDialog::Choice& choice) -> Expected<void> {
            NodeCommissioner commissioner(checkStore, host);
            return commissioner.Plan({choice.name, id, choice.subnet, choice.node, std::nullopt});
        },
        this);
    // Declared after the dialog so that it is destroyed before it: the reporter is the dialog's
    // child, and the dialog would otherwise try to delete an object on the stack.
    LayoutReporter reporter(dialog, m_services.trace);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CommissionDialog::Choice chosen = dialog.Chosen();
    // A proposal kept stays the next free number: chosen again when the node is recorded, in
    // case another commission took this one meanwhile.
    const bool proposalKept = chosen.subnet == proposed.subnet && chosen.node == proposed.node;
    Commission(device.neuronId, chosen.name, chosen.subnet, proposalKept ? std::nullopt : std::optional(chosen.node));
}

// Plans the change and, if the plan holds, hands it to the session; CommissionDone takes over when
// it ends. An empty node leaves the number to be chosen. A plan that fails is shown on the
// device's row and the status line, and nothing is started.
void NetworkWindow::Commission(const lon::NeuronId& id, const std::string& name, int subnet, std::optional<int> node)
{
    if (!m_session.Connected() || !m_session.Host())
        return;
    auto opened = m_session.OpenStoreToChange();
    if (!opened) {
        Say(opened.Error());
        return;
    }
    // Shared because the work goes on after this method returns. The commissioner is built on a
    // reference to the store, so both are handed over to stay alive together.
    std::shared_ptr<NetworkStore> store(std::move(*opened));
    auto commissioner = std::make_shared<NodeCommissioner>(*store, *m_session.Host());
    // Asked where it answered discovery, as a plan's jobs ask their devices: the workers send from
    // addresses of their own.
    const int row = m_devices.RowOf(id);
    // Empty for a device that is no longer in the table.
    const std::optional<lon::Ipv4> at = row < 0 ? std::nullopt : std::optional(m_devices.DeviceAt(row).ip);
    if (const auto planned = commissioner->Plan({name, id, subnet, node, at}); !planned) {
        m_devices.SetStatus(id, planned.Error());
        Say(planned.Error());
        return;
    }
    // Counted only once the plan has passed, and taken back in CommissionDone.
    ++m_commissioning;
    m_devices.SetStatus(id, QString::fromUtf8("commissioning\u2026").toStdString());
    Say("commissioning " + Quoted(name) + QString::fromUtf8("\u2026").toStdString());
    m_session.Commission(store, commissioner, id);
}

// Follows up a commissioning. A failed device keeps its row with the reason, so it can be tried
// again; one that is commissioned, or was already, moves from the device table to the node table.
void NetworkWindow::CommissionDone(const lon::NeuronId& id, const NodeCommissioner::Outcome& outcome)
{
    --m_commissioning;
    if (outcome.result != NodeCommissioner::Result::Commissioned &&
        outcome.result != NodeCommissioner::Result::AlreadyDone) {
        m_devices.SetStatus(id, "failed: " + outcome.message);
        Say(outcome.message);
        // Here the node may have been recorded although the outcome is a failure, so the table is
        // read again; if the record is there, LoadNodes also drops the device's row.
        if (outcome.result == NodeCommissioner::Result::Unconfirmed)
            LoadNodes();
        return;
    }
    const CommissionedNode& node = outcome.node;
    Say(outcome.result == NodeCommissioner::Result::AlreadyDone ? outcome.message
                                                                : "commissioned " + Quoted(node.name) + ": Neuron ID " +
                lon::PlainHex(node.neuronId.bytes) + ", program ID " + node.programId.Text() + ", " +
                AddressText(node.subnet, node.node) + " (" + outcome.ip.Text() + ")");
    m_devices.Remove(id);
    // The order matters: SelectNode finds the row only after LoadNodes has added it, and Refresh
    // then asks the new node, whose row starts as Checking.
    LoadNodes();
    SelectNode(node.name);
    Refresh();
}

// One sheet at a time: m_configuring holds a name while one is open. m_configured is reset first,
// so afterwards it is true only if this call got as far as opening a sheet.
void NetworkWindow::ConfigureSelected()
{
    if (!m_configuring.empty())
        return;
    m_configured = false;
    if (const auto row = SelectedNodeRow())
        ConfigureNode(m_nodes.RowAt(*row));
}

// Opens the plugin's sheet for a node and stays here until it closes. The built-in node goes
// straight to the control; a network node is wrapped twice, by LonNode for the traffic and by
// TurnTakingNode for taking turns on the connections. The locals are declared in order of
// dependence, so each is destroyed before what it refers to, with the plugin's module last.
void NetworkWindow::ConfigureNode(const NodeRow& row)
{
    const HostOptions& options = *m_services.options;
    auto plugin = LoadPluginForNode(options, row.programId);
    if (!plugin) {
        Say(plugin.Error());
        return;
    }
    Node* node = m_services.simulated;
    WriteContext context = BuiltInNodeContext("open");
    std::unique_ptr<NetworkStore> store;
    std::unique_ptr<lon::LonNode> network;
    std::unique_ptr<TurnTakingNode> turnTaking;
    if (!row.builtIn) {
        const auto record = RecordOf(row.name);
        if (!record)
            return;
        const auto address = m_session.AddressOf(*record);
        NetworkConnection* connection = m_session.SheetConnection();
        if (!address || !connection) {
            Say(!connection ? m_networkProblem
                            : "the host's domain " + m_session.Host()->domain.Text() + " derives no IP address for " +
                        Quoted(row.name) + ".");
            return;
        }
        // A store that does not open leaves the pointer null, and the sheet is opened all the
        // same.
        if (auto opened = m_session.OpenStore())
            store = std::move(*opened);
        connection->Client().SetNvConfigMemory(store.get());
        network = std::make_unique<lon::LonNode>(connection->Client(), connection->Clock(), *address, record->name);
        network->KnowNvLengths(PluginNodeVariables::LengthsIn(plugin->module->NodeVariables()));
        network->SetObserver(m_services.networkObserver);
        turnTaking = std::make_unique<TurnTakingNode>(*network, *m_session.Connections());
        node = turnTaking.get();
        context.node = record->name;
        context.neuronId = record->neuronId.Text();
    }
    auto control = NodeControl::Create(*plugin->module, plugin->clsid, *node, *m_services.writeLog, context,
                                       m_services.siteObserver);
    if (!control) {
        Say(control.Error());
        return;
    }
    m_configured = true;
    // The name is copied, so UpdateTitle can look the node up even after the table's rows are
    // replaced.
    m_configuring = row.name;
    // Null for the built-in node, for which the title then goes by the table alone.
    m_sheetNode = network.get();
    m_sheetWatch.start(kSheetWatchMs);
    // The lines below take everything apart, so either call must return only when the sheet is
    // done with.
    if (m_openSheet)
        m_openSheet((*control)->Control());
    else
        (*control)->Configure();
    m_sheetWatch.stop();
    // Cleared before network is destroyed on return, because UpdateTitle reads through this
    // pointer.
    m_sheetNode = nullptr;
    m_configuring.clear();
    // The control works on node, so it goes before the connection is taken away from that node.
    control->reset();
    if (network) {
        // Holds the turn to the end of this block, so the observer and the client's memory are
        // changed while no one else has it.
        const auto turn = m_session.Connections()->Turn();
        network->SetObserver(nullptr);
        m_session.SheetConnection()->Client().SetNvConfigMemory(nullptr);
    }
    UpdateTitle();
    Refresh();
}

// Acts on one network node only, the case in which UpdateActions enables it. The session carries
// it out; the message says no more than that it was started.
void NetworkWindow::WinkSelected()
{
    const auto row = SelectedNodeRow();
    if (!row || m_nodes.RowAt(*row).builtIn || !m_session.Connected())
        return;
    const auto record = RecordOf(m_nodes.RowAt(*row).name);
    if (!record)
        return;
    const auto address = m_session.AddressOf(*record);
    if (!address)
        return;
    Say(QString::fromUtf8("winking\u2026").toStdString());
    m_session.Wink(*record, *address);
}

// Removes a node's record after asking. Only the store is changed, nothing is sent to the node.
void NetworkWindow::ForgetSelected()
{
    const auto row = SelectedNodeRow();
    if (!row || m_nodes.RowAt(*row).builtIn)
        return;
    // Copied before the question, whose message box runs an event loop in which a reload can
    // replace the rows.
    const std::string name = m_nodes.RowAt(*row).name;
    const std::string question = "Forget " + Quoted(name) +
        "? It is removed from the network store; the node keeps its address until it is commissioned again or reset.";
    const bool sure = m_confirm
        ? m_confirm(question)
        : QMessageBox::question(this, "Forget", QString::fromStdString(question)) == QMessageBox::Yes;
    if (!sure)
        return;
    auto store = m_session.OpenStore();
    if (!store) {
        Say(store.Error());
        return;
    }
    const auto forgotten = ForgetNodeNamed(**store, name);
    // Shows the result or the error, unless LoadNodes then has an error of its own to show.
    Say(forgotten ? *forgotten : forgotten.Error());
    LoadNodes();
}

void NetworkWindow::closeEvent(QCloseEvent* event)
{
    // Saved while the window and its header still have the size and columns the user left.
    WindowSettings::Save(*this, *m_nodeView->horizontalHeader());
    QMainWindow::closeEvent(event);
}
