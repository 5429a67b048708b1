#include "tests/support/SheetDriver.h"

#include "control/CZR3_6aCtrl.h"
#include "platform/ui/UserInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

SheetDriver::SheetDriver(Node& node) : SheetDriver(node, std::make_unique<HeadlessWindowSystem>(), nullptr) {}

SheetDriver::SheetDriver(Node& node, WindowSystem& windows) : SheetDriver(node, nullptr, &windows) {}

SheetDriver::SheetDriver(Node& node, std::unique_ptr<HeadlessWindowSystem> headless, WindowSystem* windows)
    : m_headless(std::move(headless)), m_site(node),
      m_missing(std::make_unique<Window>(WindowKind::Edit, 0, "", DialogUnitRect{}, 0, 0))
{
    if (m_headless) {
        SetWindowSystem(m_headless.get());
        m_headless->SetEventSource(this);
    } else {
        SetWindowSystem(windows);
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_control = static_cast<CZR3_6aCtrl*>(static_cast<IOleObject*>(CZR3_6aCtrl::CreateObject()));
    m_control->SetClientSite(&m_site);
}

SheetDriver::~SheetDriver()
{
    Close();
    if (m_headless) {
        m_headless->SetEventSource(nullptr);
        m_headless->SetObserver(nullptr);
    }
    m_site.SetObserver(nullptr);
    SetWindowSystem(nullptr);
}

HeadlessWindowSystem& SheetDriver::System()
{
    if (!m_headless) {
        std::fputs("SheetDriver: no headless window system\n", stderr);
        std::abort();
    }
    return *m_headless;
}

IOleObject& SheetDriver::Control() { return *m_control; }

void SheetDriver::Close()
{
    if (m_control == nullptr)
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_control->Close();
    m_control->Release();
    m_control = nullptr;
}

void SheetDriver::Run(const std::vector<Step>& steps)
{
    RunWithControl(steps, [](CZR3_6aCtrl& control) { control.DoVerb(OLEIVERB_PROPERTIES); });
}

void SheetDriver::RunAboutBox(const std::vector<Step>& steps)
{
    RunWithControl(steps, [](CZR3_6aCtrl& control) { control.Invoke(DISPID_ABOUTBOX); });
}

void SheetDriver::RunWithControl(const std::vector<Step>& steps, const std::function<void(CZR3_6aCtrl&)>& action)
{
    m_steps = &steps;
    m_next = 0;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        action(*m_control);
    }
    m_steps = nullptr;
    m_sheet = nullptr;
}

bool SheetDriver::NextStep(Window& modal)
{
    m_sheet = &modal;
    if (m_steps == nullptr || m_next >= m_steps->size())
        return false;
    (*m_steps)[m_next++](modal);
    return true;
}

bool SheetDriver::NextEvent(HeadlessWindowSystem&, Window& modal) { return NextStep(modal); }

void SheetDriver::RecordInto(SheetLog& log)
{
    m_recorder = std::make_unique<SheetRecorder>(log);
    m_site.SetObserver(m_recorder.get());
    System().SetObserver(m_recorder.get());
}

Window& SheetDriver::Sheet()
{
    if (m_sheet == nullptr) {
        Problem("no sheet is open");
        return *m_missing;
    }
    return *m_sheet;
}

void SheetDriver::SelectTab(int index) { UserSelectsTab(Sheet(), index); }

void SheetDriver::SelectTab(const std::string& caption)
{
    const auto& tabs = Sheet().tabCaptions;
    const auto it = std::find(tabs.begin(), tabs.end(), caption);
    if (it == tabs.end())
        Problem("the sheet has no tab \"" + caption + "\"");
    else
        SelectTab(static_cast<int>(it - tabs.begin()));
}

void SheetDriver::Type(int controlId, const std::string& text) { UserSetsText(ControlWindow(controlId), text); }

void SheetDriver::Click(int controlId) { UserClicks(ControlWindow(controlId)); }

void SheetDriver::SetCheck(int controlId, int check) { UserSetsCheck(ControlWindow(controlId), check); }

void SheetDriver::PressExit()
{
    if (Window* exit = Sheet().FindChild(IDOK))
        UserClicks(*exit);
    else
        Problem("the sheet has no Exit button");
}

std::string SheetDriver::Text(int controlId) { return ControlWindow(controlId).text; }

int SheetDriver::CheckOf(int controlId) { return ControlWindow(controlId).check; }

SheetDriver::Step SheetDriver::SelectingTab(const std::string& caption)
{
    return [caption](Window& sheet) {
        const auto& tabs = sheet.tabCaptions;
        const auto it = std::find(tabs.begin(), tabs.end(), caption);
        if (it != tabs.end())
            UserSelectsTab(sheet, static_cast<int>(it - tabs.begin()));
    };
}

SheetDriver::Step SheetDriver::PressingExit()
{
    return [](Window& sheet) {
        if (Window* exit = sheet.FindChild(IDOK))
            UserClicks(*exit);
    };
}

Window* SheetDriver::VisiblePage(Window& sheet)
{
    for (auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return child.get();
    return nullptr;
}

Window* SheetDriver::ButtonWithText(Window& page, const std::string& text)
{
    for (auto& child : page.children)
        if (child->kind == WindowKind::Button && child->text == text)
            return child.get();
    return nullptr;
}

std::vector<Window*> SheetDriver::EditableFields(Window& page)
{
    std::vector<Window*> fields;
    for (auto& child : page.children)
        if (child->kind == WindowKind::Edit && !child->IsReadOnlyEdit())
            fields.push_back(child.get());
    return fields;
}

std::vector<Window*> SheetDriver::Clickables(Window& page)
{
    std::vector<Window*> clickable;
    for (auto& child : page.children)
        if (child->kind == WindowKind::Button || child->kind == WindowKind::CheckBox)
            clickable.push_back(child.get());
    return clickable;
}

Window& SheetDriver::ControlWindow(int controlId)
{
    Window* page = VisiblePage(Sheet());
    if (page == nullptr) {
        Problem("no page is shown");
        return *m_missing;
    }
    Window* control = page->FindChild(controlId);
    if (control == nullptr) {
        Problem("the shown page has no control " + std::to_string(controlId));
        return *m_missing;
    }
    return *control;
}

void SheetDriver::Problem(const std::string& problem)
{
    if (m_problem) {
        m_problem(problem);
        return;
    }
    std::fprintf(stderr, "SheetDriver: %s\n", problem.c_str());
    std::abort();
}
