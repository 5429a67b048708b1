#pragma once
// Opens the plug-in's sheet (linked into the program) on a node, through the host's client
// site, and acts in it as a user would: selects pages, types, clicks, checks, lets the fake
// clock tick and reads the fields back. The actions run as steps inside the sheet's modal
// loop, one step per event the loop asks for; when the steps are done and the sheet is still
// open, the loop closes it. The driver installs its window system for its lifetime: its own
// headless one, or another whose modal loops call NextStep (the Qt tests' QtSheetDriver).
#include "host/hosting/ClientSite.h"
#include "platform/ui/HeadlessWindowSystem.h"
#include "tests/support/SheetLog.h"
#include "tests/support/SheetRecorder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZR3_6aCtrl;

class SheetDriver final : private ModalEventSource {
public:
    using Step = std::function<void(Window& modal)>;
    using ProblemHandler = std::function<void(const std::string& problem)>;

    explicit SheetDriver(Node& node);
    SheetDriver(Node& node, WindowSystem& windows);
    ~SheetDriver() override;
    SheetDriver(const SheetDriver&) = delete;
    SheetDriver& operator=(const SheetDriver&) = delete;

    // The headless window system; only for a driver that has its own.
    HeadlessWindowSystem& System();
    ClientSite& Site() { return m_site; }
    IOleObject& Control();

    // Invokes the properties verb (or shows the about box) and runs the steps inside.
    void Run(const std::vector<Step>& steps);
    void RunAboutBox(const std::vector<Step>& steps);
    // Runs the next step inside the modal loop of modal; false when none is left.
    bool NextStep(Window& modal);
    // Takes the control off its site and releases it; the site's references are final after
    // it. The destructor closes too.
    void Close();

    // Logs the interfaces handed out and released and what the window system shows, until
    // the driver ends; with a TestNode recording into the same log, its calls come in order.
    void RecordInto(SheetLog& log);
    // Told of an action on something the sheet lacks; by default the program aborts.
    void SetProblemHandler(ProblemHandler handler) { m_problem = std::move(handler); }

    // User actions on the running sheet, for steps.
    Window& Sheet();
    void SelectTab(int index);
    void SelectTab(const std::string& caption);
    void Type(int controlId, const std::string& text);
    void Click(int controlId);
    void SetCheck(int controlId, int check);
    // Lets ms of the fake clock pass, firing the timers due.
    void Wait(std::int64_t ms) { System().AdvanceClock(ms); }
    void PressExit();
    std::string Text(int controlId);
    int CheckOf(int controlId);

    static Step SelectingTab(const std::string& caption);
    static Step PressingExit();

    // What a step finds on a sheet or page; null or empty when there is none.
    static Window* VisiblePage(Window& sheet);
    static Window* ButtonWithText(Window& page, const std::string& text);
    static std::vector<Window*> EditableFields(Window& page);
    // The buttons and check boxes.
    static std::vector<Window*> Clickables(Window& page);

private:
    SheetDriver(Node& node, std::unique_ptr<HeadlessWindowSystem> headless, WindowSystem* windows);
    bool NextEvent(HeadlessWindowSystem& system, Window& modal) override;
    void RunWithControl(const std::vector<Step>& steps, const std::function<void(CZR3_6aCtrl&)>& action);
    Window& ControlWindow(int controlId);
    void Problem(const std::string& problem);

    std::unique_ptr<HeadlessWindowSystem> m_headless;
    ClientSite m_site;
    CZR3_6aCtrl* m_control = nullptr;
    std::unique_ptr<SheetRecorder> m_recorder;
    ProblemHandler m_problem;
    const std::vector<Step>* m_steps = nullptr;
    std::size_t m_next = 0;
    Window* m_sheet = nullptr;
    // Stands in for a control the page lacks, after the problem is reported.
    std::unique_ptr<Window> m_missing;
};
