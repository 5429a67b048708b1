// The network window on Qt's offscreen platform: its table's order and filter, and the window
// against simulated room controllers served from this process on a loopback subnet
// leased to the process (tests/support/SubnetLease.h).
#include "host/window/NetworkWindow.h"
#include "host/lon/NetworkStore.h"
#include "host/window/NaturalSortFilter.h"
#include "host/window/NodeTableModel.h"
#include "host/window/WindowSettings.h"
#include "host/window/dialogs/ApplyProfileDialog.h"
#include "host/window/dialogs/NvDialog.h"
#include "host/window/dialogs/SaveProfileDialog.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/support/ScopedVariable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// Third number of the loopback addresses this process uses. It is leased, so that tests running at
// the same time in other processes serve their nodes on other subnets.
const std::uint8_t kSubnet = loopback::OwnSubnet();
constexpr int kWaitMs = 10000;

NodeRow Row(const std::string& name, const std::string& neuronId, const std::string& ip, bool builtIn = false)
{
    NodeRow row;
    row.name = name;
    row.neuronId = neuronId;
    row.ip = ip;
    row.builtIn = builtIn;
    return row;
}

// The names the sorted, filtered table shows, top to bottom.
std::string Shown(const QSortFilterProxyModel& sort)
{
    std::string names;
    for (int row = 0; row < sort.rowCount(); ++row)
        names += (row == 0 ? "" : ",") + sort.data(sort.index(row, NodeTableModel::Name)).toString().toStdString();
    return names;
}

struct OrderCase {
    const char* name;
    int column;
    Qt::SortOrder order;
    const char* filter;
    const char* shown;
};

class NodeTableOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(NodeTableOrder, SortsNaturallyKeepsTheBuiltInNodeFirstAndFilters)
{
    NodeTableModel model;
    model.SetRows({Row("room-10", "05330000000A", "127.0.1.10"), Row("Built-in", "", "built-in", true),
                   Row("room-2", "053300000002", "127.0.1.2"), Row("Room-1", "053300000B01", "127.0.1.3")});
    // The list names the columns the filter text is looked for in; the role marks the row that
    // keeps its place at the top whatever the sort. The model is declared first, so it outlives
    // the proxy that reads from it.
    NaturalSortFilter sort({NodeTableModel::Name, NodeTableModel::NeuronId, NodeTableModel::Ip},
                           NodeTableModel::PinnedRole);
    sort.setSourceModel(&model);
    sort.SetFilterText(GetParam().filter);
    sort.sort(GetParam().column, GetParam().order);
    EXPECT_EQ(Shown(sort), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    , NodeTableOrder,
    testing::Values(
        OrderCase{"NamesAscending", NodeTableModel::Name, Qt::AscendingOrder, "", "Built-in,Room-1,room-2,room-10"},
        OrderCase{"NamesDescending", NodeTableModel::Name, Qt::DescendingOrder, "", "Built-in,room-10,room-2,Room-1"},
        OrderCase{"AddressesAscending", NodeTableModel::Ip, Qt::AscendingOrder, "", "Built-in,room-2,Room-1,room-10"},
        OrderCase{"FilterByNameInAnyCase", NodeTableModel::Name, Qt::AscendingOrder, "ROOM-1", "Room-1,room-10"},
        OrderCase{"FilterByNeuronId", NodeTableModel::Name, Qt::AscendingOrder, "0b01", "Room-1"},
        OrderCase{"FilterByAddress", NodeTableModel::Name, Qt::AscendingOrder, "127.0.1.2", "room-2"},
        OrderCase{"FilterMatchingNothing", NodeTableModel::Name, Qt::AscendingOrder, "kitchen", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeTableModelTest, SetAnswerTellsWhetherTheStateChanged)
{
    NodeTableModel model;
    model.SetRows({Row("room-1", "053300000A00", "127.0.1.2")});
    // The return value lets a caller act on changes alone: the same answer a second time gives
    // false, and so does a name without a row.
    EXPECT_TRUE(model.SetAnswer("room-1", NodeAnswer::DoesNotAnswer));
    EXPECT_FALSE(model.SetAnswer("room-1", NodeAnswer::DoesNotAnswer));
    EXPECT_FALSE(model.SetAnswer("nobody", NodeAnswer::Answers));
    EXPECT_EQ(model.data(model.index(0, NodeTableModel::State)).toString(), "does not answer");
}

TEST(NodeTableModelTest, LastWritesMatchNamesInAnyCase)
{
    NodeTableModel model;
    model.SetRows({Row("Built-in", "", "built-in", true), Row("Floor 1 / Room 1.01", "053300000A00", "127.0.1.2"),
                   Row("room-2", "053300000A01", "127.0.1.3"), Row("room-3", "053300000A02", "127.0.1.4")});
    // The write log knows the built-in node by an empty name, so the entry "" belongs to the row
    // marked builtIn, whatever that row is called. ROOM-2 has to find room-2, and room-3, with no
    // entry, shows an empty cell.
    model.SetLastWrites({{"", "t0"}, {"Floor 1 / Room 1.01", "t1"}, {"ROOM-2", "t2"}});
    const auto lastWrite = [&](int row) { return model.data(model.index(row, NodeTableModel::LastWrite)).toString(); };
    EXPECT_EQ(lastWrite(0), "t0");
    EXPECT_EQ(lastWrite(1), "t1");
    EXPECT_EQ(lastWrite(2), "t2");
    EXPECT_EQ(lastWrite(3), "");
}

// The rows hold the subnet and node number and the plug-in as values; only the table writes
// them out: "-" for the built-in node's number, "none" for a plug-in not registered.
TEST(NodeTableModelTest, WritesOutTheNumberAndThePlugInOfEachRow)
{
    struct Case {
        const char* what;
        std::optional<NodeNumber> number;
        std::optional<std::string> plugin;
        const char* numberShown;
        const char* pluginShown;
    };
    const Case cases[] = {
        {"a node of the store", NodeNumber{1, 2}, std::string("ZR3_6a.so"), "1/2", "ZR3_6a.so"},
        {"the highest numbers", NodeNumber{255, 127}, std::nullopt, "255/127", "none"},
        {"the built-in node", std::nullopt, std::string("ZR3_6a.so"), "-", "ZR3_6a.so"},
    };
    for (const Case& c : cases) {
        NodeTableModel model;
        NodeRow row = Row("room", "053300000A00", "127.0.1.2");
        row.number = c.number;
        row.plugin = c.plugin;
        model.SetRows({row});
        EXPECT_EQ(model.data(model.index(0, NodeTableModel::SubnetNode)).toString(), c.numberShown) << c.what;
        EXPECT_EQ(model.data(model.index(0, NodeTableModel::Plugin)).toString(), c.pluginShown) << c.what;
    }
}

// A folder of its own for the network store, the write log, the trace and the window's
// settings, a network store whose host is 127.0.S.1, and three unconfigured simulated room
// controllers at 127.0.S.100 to .102.
class NetworkWindowOnLoopback : public testing::Test {
protected:
    // m_folder has to be declared before m_config and m_runtime, since members are initialised in
    // order of declaration and both take their paths from it. The process ID in its name keeps
    // test processes running at once apart.
    NetworkWindowOnLoopback()
        : m_folder(std::filesystem::temp_directory_path() / ("zr3-netwindow-" + std::to_string(getpid()))),
          m_config("XDG_CONFIG_HOME", (m_folder / "config").string()),
          m_runtime("XDG_RUNTIME_DIR", (m_folder / "runtime").string())
    {
        std::filesystem::create_directories(m_folder / "runtime");
        m_options.network = (m_folder / "network.db").string();
        m_options.registry = (m_folder / "registry.db").string();
        m_options.module = ZR3_MODULE_PATH;
        m_options.log = (m_folder / "writes.jsonl").string();
        m_options.listenMs = 500;
        auto store = NetworkStore::Open(m_options.network);
        HostLonAddress host;
        host.subnet = kSubnet;
        EXPECT_TRUE((*store)->SetHostAddress(host));
        lon::SimulatorOptions simulator;
        simulator.firstIp = lon::Ipv4{{127, 0, kSubnet, 100}};
        simulator.count = 3;
        simulator.servicePinOnStart = false;
        m_simulator = std::make_unique<LoopbackSimulator>(simulator);
    }
    // The window goes first, since it works with the nodes and borrows other members of the
    // fixture. The folder goes last, once the window is no longer using the files in it. Leaving
    // the window to its member's own destructor would be too late, as that runs after this body.
    ~NetworkWindowOnLoopback() override
    {
        m_window.reset();
        m_simulator.reset();
        std::filesystem::remove_all(m_folder);
    }

    // The window borrows these members through pointers, so they must outlive it. Called a second
    // time, this builds the new window before the assignment destroys the old one, and a reference
    // to the old one ends there.
    NetworkWindow& OpenWindow()
    {
        m_window = std::make_unique<NetworkWindow>(
            NetworkWindow::Services{&m_options, &m_builtIn, &m_log, &m_trace, nullptr, nullptr});
        m_window->show();
        return *m_window;
    }

    // Discovers the three devices and commissions the first as room-1 at node 10 of the subnet.
    void CommissionRoom1()
    {
        NetworkWindow& window = *m_window;
        window.Discover();
        // Needs OpenWindow first. The wait asks for the three devices and for an idle window, so
        // that commissioning starts after the discovery has ended and not merely once the devices
        // show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return OursAmongDevices().size() == 3 && !window.Busy(); }, kWaitMs))
            << window.StatusText().toStdString();
        window.Commission(OursAmongDevices().front(), "room-1", kSubnet, 10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Nodes().RowNamed("room-1") >= 0 && !window.Busy(); }, kWaitMs))
            << window.StatusText().toStdString();
        EXPECT_EQ(OursAmongDevices().size(), 2u);
    }

    // The new devices of this test's simulator (other simulators on this machine hear the
    // domain's broadcasts too).
    std::vector<lon::NeuronId> OursAmongDevices() const
    {
        std::vector<lon::NeuronId> ours;
        for (const NewDevice& device : m_window->Devices().Devices())
            if (device.ip.octets[0] == 127 && device.ip.octets[2] == kSubnet)
                ours.push_back(device.neuronId);
        return ours;
    }

    NodeAnswer AnswerOf(const std::string& name) const
    {
        // The name must be in the table: RowNamed gives a negative number for an unknown one,
        // which is no row to read.
        return m_window->Nodes().RowAt(m_window->Nodes().RowNamed(name)).answer;
    }

    // The order of these members matters: the folder comes before the variables built from it, the
    // trace text before the writer that refers to it, and the window last, since it points to
    // others.
    std::filesystem::path m_folder;
    ScopedVariable m_config;
    ScopedVariable m_runtime;
    HostOptions m_options;
    SimulatedNode m_builtIn;
    WriteLog m_log{""};
    std::ostringstream m_traceText;
    TraceWriter m_trace{m_traceText, [] { return 0; }};
    std::unique_ptr<LoopbackSimulator> m_simulator;
    std::unique_ptr<NetworkWindow> m_window;
};

TEST_F(NetworkWindowOnLoopback, DiscoversCommissionsAndTracesTheRowsAndTheirStates)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    EXPECT_EQ(window.Nodes().RowAt(0).name, NetworkWindow::kBuiltInName);
    CommissionRoom1();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AnswerOf("room-1") == NodeAnswer::Answers; }, kWaitMs));
    EXPECT_EQ(window.StatusText().toStdString().rfind("commissioned 'room-1': Neuron ID ", 0), 0u)
        << window.StatusText().toStdString();
    const std::string trace = m_traceText.str();
    EXPECT_NE(trace.find(R"({"name":"room-1","neuron_id":")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("state":"answers"})"), std::string::npos);
    EXPECT_NE(trace.find(R"("ev":"layout","caption":"zr3-host")"), std::string::npos);
}

TEST_F(NetworkWindowOnLoopback, RefusesANameInUseOrOneATerminalCannotShowInTheCommandsWords)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    CommissionRoom1();
    const lon::NeuronId second = OursAmongDevices().front();
    // Node 11 is free, so the refusal can come from the name alone: ROOM-1 and room-1 count as the
    // same. There is no wait, as the refusal must be there when the call returns, and the device's
    // row shows the same words as the status line.
    window.Commission(second, "ROOM-1", kSubnet, 11);
    EXPECT_EQ(window.StatusText().toStdString().rfind("cannot commission 'ROOM-1': ", 0), 0u)
        << window.StatusText().toStdString();
    EXPECT_EQ(window.Devices().DeviceAt(window.Devices().RowOf(second)).status, window.StatusText().toStdString());
    window.Commission(second, "room-2", kSubnet, 10);
    EXPECT_EQ(window.StatusText().toStdString().rfind("cannot commission 'room-2': ", 0), 0u)
        << window.StatusText().toStdString();
    // The three bytes are the UTF-8 form of U+202E, which turns the direction of the text after it
    // and could make a name look like another. The message must spell them out as \x escapes,
    // since the bytes themselves would disturb the terminal that shows it.
    window.Commission(second, "room-2\xE2\x80\xAE", kSubnet, 11);
    EXPECT_NE(window.StatusText().toStdString().find("the name 'room-2\\xE2\\x80\\xAE' holds what a terminal"),
              std::string::npos)
        << window.StatusText().toStdString();
}

TEST_F(NetworkWindowOnLoopback, ANodeThatStopsShowsAsNotAnsweringWhileTheWindowGoesOn)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    CommissionRoom1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AnswerOf("room-1") == NodeAnswer::Answers && !window.Busy(); }, kWaitMs));
    m_simulator.reset();
    window.Refresh();
    // The refresh runs on the worker: the window's own thread takes the filter's keys meanwhile.
    QTest::keyClicks(&window.Filter(), "room");
    EXPECT_EQ(window.Filter().text(), "room");
    EXPECT_TRUE(QTest::qWaitFor([&] { return AnswerOf("room-1") == NodeAnswer::DoesNotAnswer; }, kWaitMs));
    EXPECT_NE(m_traceText.str().find(R"("state":"does not answer"})"), std::string::npos);
}

// Three records whose nodes are gone (nothing answers at 127.0.S.20 to .22) beside room-1:
// a refresh asks them side by side, so the round ends with every state known.
TEST_F(NetworkWindowOnLoopback, ARefreshFindsEveryNodeThatDoesNotAnswerAndTheOneThatDoes)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    CommissionRoom1();
    {
        // The inner block closes the store before the window reads it again. The records are added
        // behind the window's back, so LoadNodes is needed to bring them into the table.
        auto store = NetworkStore::Open(m_options.network);
        ASSERT_TRUE(store);
        for (std::uint8_t i = 0; i < 3; ++i) {
            CommissionedNode gone;
            gone.name = "gone-" + std::to_string(i + 1);
            // The Neuron IDs differ in their last byte, and the nodes 20 to 22 keep clear of
            // room-1 at 10 and of the simulator's addresses from 100, so nothing answers for them.
            gone.neuronId.bytes = {0x05, 0x33, 0x00, 0x00, 0x0F, i};
            gone.subnet = kSubnet;
            gone.node = 20 + i;
            ASSERT_TRUE((*store)->AddNode(gone));
        }
    }
    window.LoadNodes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, kWaitMs));
    window.Refresh();
    // The window is busy as soon as the call returns, yet it takes keys, so the asking goes on
    // elsewhere. The filter hides room-1 from view, but AnswerOf reads the model behind it, so its
    // state can still be checked.
    EXPECT_TRUE(window.Busy());
    QTest::keyClicks(&window.Filter(), "gone");
    EXPECT_EQ(window.Filter().text(), "gone");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, kWaitMs));
    for (const char* name : {"gone-1", "gone-2", "gone-3"})
        EXPECT_EQ(AnswerOf(name), NodeAnswer::DoesNotAnswer) << name;
    EXPECT_EQ(AnswerOf("room-1"), NodeAnswer::Answers);
    const std::string trace = m_traceText.str();
    // The trace can hold a row several times over, earlier ones from before its answer was known,
    // so the last one is searched for. Cutting at the closing brace keeps the state of another row
    // from matching.
    const std::size_t lastGone = trace.rfind(R"({"name":"gone-3",)");
    ASSERT_NE(lastGone, std::string::npos) << trace;
    EXPECT_NE(trace.substr(lastGone, trace.find('}', lastGone) - lastGone).find(R"("state":"does not answer")"),
              std::string::npos)
        << trace.substr(lastGone, 120);
}

TEST_F(NetworkWindowOnLoopback, WinksConfiguresAndForgetsTheSelectedNode)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    CommissionRoom1();
    window.NodeView().selectRow(1);
    window.WinkSelected();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window.StatusText().startsWith(
                QString::fromStdString("winked 'room-1' (" + loopback::Address(kSubnet, 10) + ")"));
        },
        kWaitMs))
        << window.StatusText().toStdString();

    // As open --node selects its row: alone, over the row selected before.
    window.NodeView().selectRow(0);
    EXPECT_FALSE(window.SelectNode("room-9"));
    ASSERT_TRUE(window.SelectNode("room-1"));
    std::string configuring;
    // Stands in for showing the sheet. Configuring() names the node while the sheet is being
    // opened, so it is read inside the callback; it is empty again once ConfigureSelected returns.
    window.SetOpenSheet([&](IOleObject&) { configuring = window.Configuring(); });
    window.ConfigureSelected();
    EXPECT_EQ(configuring, "room-1");
    EXPECT_TRUE(window.Configuring().empty());

    std::string asked;
    // Answers yes in place of a user and keeps the question's text. Forgetting changes the host's
    // record and not the node, which the status text has to say.
    window.SetConfirm([&](const std::string& question) {
        asked = question;
        return true;
    });
    window.ForgetSelected();
    EXPECT_EQ(asked.rfind("Forget 'room-1'?", 0), 0u) << asked;
    EXPECT_LT(window.Nodes().RowNamed("room-1"), 0);
    EXPECT_EQ(window.StatusText().toStdString(),
              "forgot 'room-1'; the node keeps its address until it is commissioned again or reset.");
}

// A dialog of the node menu, driven as a user would: what its labels say once its work is done.
template <class Dialog>
std::string WaitAndRead(QDialog& shown, const char* label)
{
    // The cast is to a reference, so a wrong kind of dialog throws instead of giving null. The
    // text is read once the dialog is idle, since before that the label may still hold an earlier
    // text.
    auto& dialog = dynamic_cast<Dialog&>(shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Busy(); }, kWaitMs));
    if (auto* text = dialog.template findChild<QPlainTextEdit*>(label))
        return text->toPlainText().toStdString();
    return dialog.template findChild<QLabel*>(label)->text().toStdString();
}

// click() does nothing on a disabled button, so the dialog must be ready for the step before this
// is called.
void Click(QDialog& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }

void ChooseFile(QDialog& dialog, const std::string& path)
{
    dialog.findChild<QLineEdit*>("fileEdit")->setText(QString::fromStdString(path));
}

// The window's process holds the host's address: its dialogs reach the nodes on connections the
// window lends them, where the command's own would find the address in use.
TEST_F(NetworkWindowOnLoopback, NodeDialogsReachTheNodeWhileTheWindowHoldsTheHostsAddress)
{
    ASSERT_TRUE(m_simulator->Opened());
    NetworkWindow& window = OpenWindow();
    CommissionRoom1();
    QAction* nv = window.findChild<QAction*>("nv");
    window.NodeView().selectRow(0);
    EXPECT_FALSE(nv->isEnabled()) << "the built-in node is not in the network store";
    // Called directly, past the disabled action, the method has to turn the built-in node down by
    // itself and say why.
    window.NvSelected();
    EXPECT_TRUE(window.StatusText().startsWith("the built-in simulated node is not on the network"))
        << window.StatusText().toStdString();
    window.NodeView().selectRow(1);
    ASSERT_TRUE(nv->isEnabled());

    std::string listed, fetched, saved, applied;
    int nvs = 0;
    // The callback takes the place of the dialog's own event loop: it runs inside NvSelected while
    // the dialog exists, so what it learns is kept in variables outside. The list of NVs has to be
    // in before the fetch can be clicked.
    window.SetRunDialog([&](QDialog& dialog) {
        dialog.show();
        listed = WaitAndRead<NvDialog>(dialog, "messageLabel");
        nvs = dialog.findChild<QComboBox*>("nvSelector")->count();
        Click(dialog, "fetchButton");
        fetched = WaitAndRead<NvDialog>(dialog, "valueLabel");
    });
    window.NvSelected();
    EXPECT_EQ(listed, "");
    EXPECT_GT(nvs, 0);
    EXPECT_FALSE(fetched.empty());

    const std::string profile = (m_folder / "room-1.json").string();
    window.SetRunDialog([&](QDialog& dialog) {
        ChooseFile(dialog, profile);
        Click(dialog, "saveButton");
        saved = WaitAndRead<SaveProfileDialog>(dialog, "messageLabel");
    });
    window.SaveProfileSelected();
    EXPECT_EQ(saved.rfind("saved ", 0), 0u) << saved;
    EXPECT_NE(saved.find(" to " + profile), std::string::npos) << saved;

    window.SetRunDialog([&](QDialog& dialog) {
        dialog.show();
        ChooseFile(dialog, profile);
        Click(dialog, "applyButton");
        // Waiting for the summary waits for the whole apply, so the two counts read after it are
        // final: 0 failed, 1 done.
        applied = WaitAndRead<ApplyProfileDialog>(dialog, "summaryText");
        EXPECT_EQ(WaitAndRead<ApplyProfileDialog>(dialog, "failedLabel"), "0") << applied;
        EXPECT_EQ(WaitAndRead<ApplyProfileDialog>(dialog, "doneLabel"), "1") << applied;
        QApplication::processEvents(); // the layout with the summary
    });
    window.ApplySelected();
    EXPECT_EQ(applied.find("in use"), std::string::npos) << applied;
    const std::string trace = m_traceText.str();
    EXPECT_NE(trace.find(R"("ev":"layout","caption":"NV of room-1")"), std::string::npos) << trace;
    // The summary is laid out once it shows, which is how a test driving the window sees it.
    const std::size_t applyLayout = trace.find(R"("ev":"layout","caption":"Apply a profile")");
    // The first layout ends at the line break, so the two checks tell apart the dialog as opened,
    // without the summary, and a later layout that has it.
    ASSERT_NE(applyLayout, std::string::npos);
    const std::string firstLayout = trace.substr(applyLayout, trace.find('\n', applyLayout) - applyLayout);
    EXPECT_EQ(firstLayout.find("\"summaryText\""), std::string::npos) << firstLayout;
    EXPECT_NE(trace.find("\"summaryText\"", applyLayout), std::string::npos) << trace;

    // A dialog on a connection of its own finds the host's address held by the window and sends
    // through it.
    NvDialog alone(m_options, "room-1");
    EXPECT_EQ(WaitAndRead<NvDialog>(alone, "messageLabel"), "");
    EXPECT_EQ(alone.findChild<QComboBox*>("nvSelector")->count(), nvs);
}

TEST_F(NetworkWindowOnLoopback, KeepsItsSizeAndSortForTheNextTime)
{
    NetworkWindow& window = OpenWindow();
    window.resize(700, 400);
    window.NodeView().sortByColumn(NodeTableModel::Ip, Qt::DescendingOrder);
    // Closing is what writes the settings. Their path lies under the fixture's XDG_CONFIG_HOME, so
    // the test leaves the user's own settings alone.
    window.close();
    EXPECT_TRUE(std::filesystem::exists(WindowSettings::Path().toStdString()));
    // window must not be used from here on, as this call destroys it. The new window has to take
    // its size and sort from the settings file.
    NetworkWindow& again = OpenWindow();
    EXPECT_EQ(again.size(), QSize(700, 400));
    EXPECT_EQ(again.NodeView().horizontalHeader()->sortIndicatorSection(), NodeTableModel::Ip);
    EXPECT_EQ(again.NodeView().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

} // namespace
