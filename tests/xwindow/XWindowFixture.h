#pragma once
// The windowed host on an X server of the test's own (Xvfb, no window manager), driven by real
// input through that server. Each case has a folder of its own for the host's stores, settings
// and write log, the windowed host's trace and the simulators' output. A step that does not
// happen within the wait, or a check a later step depends on, ends the case with a message that
// says what was awaited and the trace's last events.
#include "tests/registration/ChildProgram.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/xwindow/TraceReader.h"
#include "tests/xwindow/XDisplay.h"
#include "tests/xwindow/XInput.h"
#include "tests/xwindow/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Ends a case: what did not happen, with the trace's last events.
struct ScenarioFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class XWindowFixture : public testing::Test {
protected:
    using Event = TraceReader::Event;
    using Rect = XDisplay::Rect;
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    static constexpr const char* kBuiltInRow = "Simulated room controller";
    static constexpr const char* kNetworkCaption = "zr3-host";
    static constexpr const char* kSheetCaption = "ZR3";

    void SetUp() override;
    void TearDown() override;

    // --- The programs.
    // zr3-host open with the arguments, tracing into a file of its own; the network window's X window.
    xcb_window_t OpenHost(std::vector<std::string> arguments);
    // Ctrl+Q in the host's window; fails unless the host then exits with status 0.
    void QuitHost(xcb_window_t window, const std::string& name);
    // A zr3-host command beside the window, in the case's folder.
    HostRun Host(const std::vector<std::string>& arguments);
    // The same; fails unless it exits with the status.
    HostRun HostExpecting(int status, const std::vector<std::string>& arguments);
    // Starts zr3-node with the arguments and waits until it lists that many nodes: their Neuron IDs.
    std::vector<std::string> StartNodes(const std::vector<std::string>& arguments, std::size_t count);
    // Stops the simulators started n-th (0 for the first StartNodes).
    void StopNodes(std::size_t n);

    // --- Waiting and failing.
    // Whether done holds within the time (asked again every few milliseconds).
    static bool Within(std::chrono::milliseconds time, const std::function<bool()>& done);
    void WaitUntil(const std::string& what, const std::function<bool()>& done);
    [[noreturn]] void Fail(const std::string& what);
    xcb_window_t WaitForWindow(const std::string& title, const std::string& what);
    void WaitForNoWindow(const std::string& title, const std::string& what);
    // Waits for a layout event of the caption from index on: the last one.
    Event WaitForLayout(const std::string& caption, std::size_t since, const std::string& what);

    // --- The trace.
    TraceReader& Trace() { return *m_trace; }
    Event LastLayout(const std::string& caption);
    static std::vector<int> RectIn(const Event& layout, const std::string& group, const std::string& key);
    static bool HasRow(const Event& layout, const std::string& row);
    // The last state the nodes events give the row of that name; "" when none has it.
    std::string StateOf(const std::string& name);

    // --- Input.
    void ClickCentre(const std::vector<int>& rect);
    // A control, tab or widget of the last layout of the caption (group "controls", "tabs", "widgets").
    void ClickIn(const std::string& caption, const std::string& group, const std::string& key);
    // A row of the network window's tables, by the name or Neuron ID it shows.
    void ClickRow(const std::string& row, const std::string& holding = {});
    void DoubleClickRow(const std::string& row);
    // Exit on the sheet, and waits until the sheet closes.
    void PressExit();
    // Types the text into the network window's filter (over what it holds), again should the
    // focus have left it meanwhile, until the built-in node's row is filtered out.
    void FilterAwayTheBuiltInNode(const std::string& text);

    // --- Placement.
    void CheckInsideScreen(const std::string& name, xcb_window_t window);
    void CheckCentredOver(const std::string& name, xcb_window_t window, xcb_window_t over);

    const std::string& Folder() const { return m_folder.Path(); }

    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<XInput> m_input;

private:
    HostStart Start() const;
    // Where a row is clicked: a quarter into it, in its middle.
    std::pair<int, int> RowPoint(const std::string& row);

    TempFolder m_folder;
    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<ChildProgram> m_host;
    std::vector<std::unique_ptr<ChildProgram>> m_nodes;
    std::unique_ptr<TraceReader> m_trace;
    int m_hosts = 0;
};
