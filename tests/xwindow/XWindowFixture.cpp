/*
 * Runs the host and simulators as child processes against a private X server and drives them
 * through synthetic input. Actions take their coordinates from the latest layout event in the
 * host's trace, and results are awaited by polling the trace, the window list or a program's
 * output file. OpenHost must come before anything that uses the trace, since it creates the
 * reader. Waits and lookups that fail end in Fail, which throws, while the placement checks record
 * a failure and let the case go on.
 */
#include "tests/xwindow/XWindowFixture.h"

#include "tests/support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {
constexpr auto kWait = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr std::size_t kTailEvents = 20;

// Halves round down: a start of 100 and a size of 51 give 125.
int Centre(int start, int size) { return start + size / 2; }

std::string RectText(const XDisplay::Rect& rect)
{
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ") size " + std::to_string(rect.width) + "x" +
        std::to_string(rect.height);
}
} // namespace

void XWindowFixture::SetUp()
{
    // The XDG rules want the runtime directory to be accessible to its owner alone, hence mode
    // 0700.
    mkdir((Folder() + "/runtime").c_str(), 0700);
    m_server = std::make_unique<XvfbServer>(Folder(), kScreenWidth, kScreenHeight);
    // A server that does not start or cannot be reached skips the case, but one without XTest
    // fails it. GoogleTest calls TearDown even after a skip, so the later members may still be
    // null there.
    if (m_server->Display().empty())
        GTEST_SKIP() << m_server->Problem();
    m_x = std::make_unique<XDisplay>(m_server->Display());
    if (!m_x->Connected())
        GTEST_SKIP() << "cannot connect to Xvfb's display " << m_server->Display();
    m_input = std::make_unique<XInput>(*m_x);
    ASSERT_TRUE(m_input->Works()) << "Xvfb has no XTest extension: the test cannot give the windows input";
}

void XWindowFixture::TearDown()
{
    // The order matters: the programs go before the display they draw on, m_input before the
    // XDisplay it refers to, and that connection before its server.
    m_host.reset();
    m_nodes.clear();
    m_input.reset();
    m_x.reset();
    m_server.reset();
}

HostStart XWindowFixture::Start() const
{
    HostStart start;
    // DISPLAY and the xcb platform put Qt on the test's own server rather than on the desktop of
    // whoever runs the test. m_server must exist by now.
    start.set = {{"XDG_CONFIG_HOME", Folder() + "/config"},
                 {"XDG_RUNTIME_DIR", Folder() + "/runtime"},
                 {"DISPLAY", m_server->Display()},
                 {"QT_QPA_PLATFORM", "xcb"}};
    return start;
}

xcb_window_t XWindowFixture::OpenHost(std::vector<std::string> arguments)
{
    // The counter gives each host its own files: the first gets window1.jsonl, window1.out and
    // window1.err.
    const std::string name = "window" + std::to_string(++m_hosts);
    const std::string tracePath = Folder() + "/" + name + ".jsonl";
    arguments.insert(arguments.end(), {"--trace", tracePath});
    // The file need not exist yet: the reader gives no events until it can open it. Indexes taken
    // from an earlier host's trace mean nothing in this one.
    m_trace = std::make_unique<TraceReader>(tracePath);
    HostStart start = Start();
    // The macro must be a string literal, as it is joined to its neighbours at compile time.
    // QuitHost wants exit status 0, which a leak report would spoil, so known leaks are suppressed
    // here.
    start.set.emplace_back("LSAN_OPTIONS", "suppressions=" ZR3_WINDOW_HOST_LEAKS ":print_suppressions=0");
    m_host = std::make_unique<ChildProgram>(ZR3_HOST_PATH, arguments, HostEnvironment(Folder(), start),
                                            Folder() + "/" + name + ".out", Folder() + "/" + name + ".err");
    return WaitForWindow(kNetworkCaption, "the network window shows");
}

void XWindowFixture::QuitHost(xcb_window_t window, const std::string& name)
{
    // There is no window manager to give the window the focus, and without it the key would not
    // reach the host.
    m_x->Focus(window);
    m_input->Key("ctrl+q");
    const auto status = m_host->WaitFor(kWait);
    if (!status)
        Fail(name + " did not exit on Ctrl+Q");
    // Fail does not return, so status holds a value here. The error file named is that of the host
    // opened last.
    if (*status != 0)
        Fail(name + " exited with status " + std::to_string(*status) + ": " +
             FileBytes(Folder() + "/window" + std::to_string(m_hosts) + ".err"));
}

HostRun XWindowFixture::Host(const std::vector<std::string>& arguments)
{
    return RunHost(arguments, Folder(), Start());
}

HostRun XWindowFixture::HostExpecting(int status, const std::vector<std::string>& arguments)
{
    HostRun run = Host(arguments);
    if (run.exitStatus != status) {
        std::string command = "zr3-host";
        for (const std::string& argument : arguments)
            command += " " + argument;
        Fail(command + " exited with " + std::to_string(run.exitStatus) + ", not " + std::to_string(status) + ": " +
             run.out + run.err);
    }
    return run;
}

std::vector<std::string> XWindowFixture::StartNodes(const std::vector<std::string>& arguments, std::size_t count)
{
    // The size before the push is the new simulator's index, so node0.out belongs to the one that
    // StopNodes(0) stops.
    const std::string out = Folder() + "/node" + std::to_string(m_nodes.size()) + ".out";
    m_nodes.push_back(
        std::make_unique<ChildProgram>(ZR3_NODE_PATH, arguments, HostEnvironment(Folder(), {}), out, out + ".err"));
    const std::regex line("Neuron ID ([0-9A-F]{12})");
    std::vector<std::string> ids;
    WaitUntil("zr3-node serves " + std::to_string(count) + " node(s)", [&] {
        // The whole output is read again at each poll, so IDs found before must be dropped or they
        // would count twice.
        ids.clear();
        const std::string text = FileBytes(out);
        for (auto found = std::sregex_iterator(text.begin(), text.end(), line); found != std::sregex_iterator();
             ++found)
            ids.push_back((*found)[1]);
        // The number must match exactly: a simulator that lists more nodes than asked for runs
        // into the timeout too.
        return ids.size() == count;
    });
    return ids;
}

// The entry stays in the vector after stopping, which keeps the other indexes as they were; an
// index never started throws.
void XWindowFixture::StopNodes(std::size_t n) { m_nodes.at(n)->Stop(); }

bool XWindowFixture::Within(std::chrono::milliseconds time, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    // The condition is asked before the clock, so it is tried at least once even with a time of
    // zero. The deadline does not interrupt a slow condition.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

void XWindowFixture::WaitUntil(const std::string& what, const std::function<bool()>& done)
{
    if (!Within(kWait, done))
        Fail(what + " (awaited " + std::to_string(kWait.count()) + " s)");
}

void XWindowFixture::Fail(const std::string& what)
{
    // Needs m_x, so it can be used only once SetUp has connected; the trace part is left out until
    // a host has been opened.
    std::string message = what + "\n--- the windows shown: " + m_x->VisibleTitles();
    if (m_trace)
        message += "\n--- the trace's last events (" + m_trace->Path() + "):\n" + m_trace->Tail(kTailEvents);
    // An exception also leaves helpers that return a value, which a fatal GoogleTest assertion
    // cannot do.
    throw ScenarioFailure(message);
}

xcb_window_t XWindowFixture::WaitForWindow(const std::string& title, const std::string& what)
{
    std::optional<xcb_window_t> window;
    // The assignment keeps the window found by the successful poll. On a timeout WaitUntil throws,
    // so the dereference below always has a value.
    WaitUntil(what, [&] { return (window = m_x->VisibleWindowNamed(title)).has_value(); });
    return *window;
}

void XWindowFixture::WaitForNoWindow(const std::string& title, const std::string& what)
{
    WaitUntil(what, [&] { return !m_x->VisibleWindowNamed(title); });
}

XWindowFixture::Event XWindowFixture::WaitForLayout(const std::string& caption, std::size_t since,
                                                    const std::string& what)
{
    // Take since from Trace().End() before the action that causes the layout; taken afterwards, it
    // may already lie past the event awaited. The layout returned is the newest one, which can be
    // later than the one that ended the wait.
    WaitUntil(what, [&] { return !Trace().Since(since, EventIs("layout", caption)).empty(); });
    return LastLayout(caption);
}

XWindowFixture::Event XWindowFixture::LastLayout(const std::string& caption)
{
    const auto layout = Trace().Last(EventIs("layout", caption));
    if (!layout)
        Fail("the trace has no layout of \"" + caption + "\"");
    return *layout;
}

std::vector<int> XWindowFixture::RectIn(const Event& layout, const std::string& group, const std::string& key)
{
    // The presence tests must come first, because indexing a const JSON object with a missing key
    // is undefined. An empty result tells the caller that the entry is not there.
    if (!layout.contains(group) || !layout[group].contains(key))
        return {};
    return layout[group][key].get<std::vector<int>>();
}

bool XWindowFixture::HasRow(const Event& layout, const std::string& row)
{
    return layout.contains("rows") && layout["rows"].contains(row);
}

std::string XWindowFixture::StateOf(const std::string& name)
{
    std::string state;
    // Later events overwrite earlier ones, and an event without the row leaves the state as it
    // was: a row that has vanished still reports its last state. Each nodes event must carry
    // "rows".
    for (const Event& nodes : Trace().All(EventIs("nodes")))
        for (const Event& row : nodes["rows"])
            if (row.value("name", "") == name)
                state = row.value("state", "");
    return state;
}

void XWindowFixture::ClickCentre(const std::vector<int>& rect)
{
    // The rectangle is x, y, width, height in screen coordinates: {100, 40, 60, 21} is clicked at
    // (130, 50). A shorter vector throws.
    m_input->Click(Centre(rect.at(0), rect.at(2)), Centre(rect.at(1), rect.at(3)));
}

void XWindowFixture::ClickIn(const std::string& caption, const std::string& group, const std::string& key)
{
    const std::vector<int> rect = RectIn(LastLayout(caption), group, key);
    // Catches both a missing entry, which comes back empty, and one that is not a rectangle.
    if (rect.size() != 4)
        Fail("the layout of \"" + caption + "\" has no " + group + " \"" + key + "\"");
    ClickCentre(rect);
}

std::pair<int, int> XWindowFixture::RowPoint(const std::string& row)
{
    const std::vector<int> rect = RectIn(LastLayout(kNetworkCaption), "rows", row);
    if (rect.size() != 4)
        Fail("the network window's layout has no row \"" + row + "\"");
    // For a row at {40, 200, 400, 24} this gives (140, 212).
    return {rect[0] + rect[2] / 4, Centre(rect[1], rect[3])};
}

void XWindowFixture::ClickRow(const std::string& row, const std::string& holding)
{
    const auto [x, y] = RowPoint(row);
    if (holding.empty())
        m_input->Click(x, y);
    else
        m_input->ClickHolding(x, y, holding);
}

void XWindowFixture::DoubleClickRow(const std::string& row)
{
    const auto [x, y] = RowPoint(row);
    m_input->DoubleClick(x, y);
}

void XWindowFixture::PressExit()
{
    // The sheet's layout must already be in the trace, so wait for it before calling this.
    ClickIn(kSheetCaption, "controls", "1");
    WaitForNoWindow(kSheetCaption, "the sheet closes on Exit");
}

void XWindowFixture::FilterAwayTheBuiltInNode(const std::string& text)
{
    // A service pin heard from a device the filter does not hide yet selects its row, and with
    // it the focus: the keys typed then go to the table instead.
    for (int attempt = 1;; ++attempt) {
        // Taken before the typing, so that a layout from an earlier attempt or filter cannot pass
        // for this one's result.
        const std::size_t since = Trace().End();
        ClickIn(kNetworkCaption, "widgets", "filter");
        // Selects what the filter holds, so that the typing replaces it instead of adding to it.
        m_input->Key("ctrl+a");
        m_input->Type(text);
        // A single layout without the row is enough. Three seconds are given to each of three
        // attempts, and the next one clicks the filter again to win back the focus.
        const bool filtered = Within(std::chrono::seconds(3), [&] {
            const auto layouts = Trace().Since(since, EventIs("layout", kNetworkCaption));
            return std::any_of(layouts.begin(), layouts.end(),
                               [](const Event& layout) { return !HasRow(layout, kBuiltInRow); });
        });
        if (filtered)
            return;
        if (attempt == 3)
            Fail("the filter \"" + text + "\" does not hide the built-in node, typed three times");
    }
}

void XWindowFixture::CheckInsideScreen(const std::string& name, xcb_window_t window)
{
    const Rect at = m_x->Geometry(window);
    // Touching the edge counts as inside: on the 1024 wide screen a 400 wide window passes at x
    // 624 and fails at 625.
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + at.width <= kScreenWidth && at.y + at.height <= kScreenHeight)
        << name << " at " << RectText(at) << " is not inside the " << kScreenWidth << "x" << kScreenHeight << " screen";
}

void XWindowFixture::CheckCentredOver(const std::string& name, xcb_window_t window, xcb_window_t over)
{
    const Rect host = m_x->Geometry(over);
    const Rect shown = m_x->Geometry(window);
    const int dx = Centre(shown.x, shown.width) - Centre(host.x, host.width);
    const int dy = Centre(shown.y, shown.height) - Centre(host.y, host.height);
    // One pixel is allowed for the halves rounded down: a host at 100 with width 801 has its
    // centre at 500, and a 400 wide window at 301 has its own at 501.
    EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1)
        << name << " is not centred over the network window (off by " << dx << ", " << dy << ")";
}
