/*
 * Plays a parsed script in two nested loops that share one position, m_next. Run takes commands
 * while no sheet is open; its open command calls DoVerb, and while the sheet is up NextEvent takes
 * the following commands and acts on the sheet's windows. Both offer each command to the
 * HostCommandRunner first, so scene commands work in either state. The first failure is kept in
 * m_error, which stops both loops. The observer callbacks write what the windows report to the
 * trace.
 */
#include "host/script/ScriptSession.h"

#include "host/script/PageReport.h"
#include "platform/com/ComPtr.h"
#include "platform/text/MessageText.h"
#include "platform/ui/UserInput.h"

#include <ostream>

#include <algorithm>

namespace {
// The standard automation id of AboutBox, which lets the call go ahead without looking the method
// up by name.
constexpr DISPID DispidAboutBox = -552;

const char* CommandName(ScriptCommandKind kind)
{
    switch (kind) {
    case ScriptCommandKind::Open: return "open";
    case ScriptCommandKind::Tab: return "tab";
    case ScriptCommandKind::Type: return "type";
    case ScriptCommandKind::Check: return "check";
    case ScriptCommandKind::Click: return "click";
    case ScriptCommandKind::Wait: return "wait";
    case ScriptCommandKind::Dump: return "dump";
    case ScriptCommandKind::Exit: return "exit";
    case ScriptCommandKind::About: return "about";
    default: return "node";
    }
}
} // namespace

ScriptSession::ScriptSession(std::vector<ScriptCommand> commands, SimulatedNode* node, ClientSite& site,
                             HeadlessWindowSystem& system, TraceWriter& trace)
    : m_commands(std::move(commands)), m_site(site), m_system(system), m_trace(trace), m_hostCommands(node),
      m_simulated(node != nullptr)
{
}

std::string ScriptSession::NodeCommandProblem(const std::vector<ScriptCommand>& commands, bool simulated,
                                              const std::string& nodeDescription)
{
    if (simulated)
        return {};
    for (const ScriptCommand& command : commands)
        if (HostCommandRunner::IsNodeCommand(command.kind))
            return "line " + std::to_string(command.line) +
                ": 'node' commands change the built-in simulated node, but this run is on " + nodeDescription +
                "; run the script without --node, or take the line out";
    return {};
}

bool ScriptSession::Run(IOleObject& control)
{
    // The whole list is checked before anything runs, so a node command on the last line stops the
    // script before its first line takes effect.
    m_error = NodeCommandProblem(m_commands, m_simulated, "a network node");
    if (!m_error.empty())
        return false;
    while (m_next < m_commands.size() && m_error.empty()) {
        // m_next moves on before the command runs, because NextEvent continues from it during
        // open. Once DoVerb returns, this loop goes on after the commands used there.
        const ScriptCommand& command = m_commands[m_next++];
        if (!RunOutsideSheet(command, control))
            return false;
    }
    return m_error.empty();
}

bool ScriptSession::RunOutsideSheet(const ScriptCommand& command, IOleObject& control)
{
    if (m_hostCommands.Apply(command))
        return true;
    switch (command.kind) {
    case ScriptCommandKind::Open:
        m_site.SetOffer(m_hostCommands.Offer());
        control.DoVerb(OLEIVERB_PROPERTIES);
        // A command that failed inside the sheet has left its message in m_error, so the outcome
        // is read from there.
        return m_error.empty();
    case ScriptCommandKind::About: {
        ComPtr<IDispatch> dispatch = QueryComInterface<IDispatch>(control, IID_IDispatch);
        if (!dispatch)
            return Fail(command, "the control has no dispatch interface");
        const HRESULT hr = dispatch->Invoke(DispidAboutBox);
        dispatch.Reset();
        return hr == S_OK || Fail(command, "the control has no AboutBox method");
    }
    default:
        // Commands such as tab, type and click end here, since they have no window to act on yet.
        return Fail(command,
                    std::string("'") + CommandName(command.kind) + "' needs an open sheet: put 'open' before it");
    }
}

bool ScriptSession::NextEvent(HeadlessWindowSystem&, Window& modal)
{
    // False means that the script is used up or has failed. Otherwise one call carries out one
    // command, and a script may end without exit.
    if (m_next >= m_commands.size() || !m_error.empty())
        return false;
    const ScriptCommand& command = m_commands[m_next++];
    // An offer made while the sheet is open is only stored; SetOffer passes it to the site at the
    // next open.
    if (m_hostCommands.Apply(command))
        return true;
    return RunInsideSheet(command, modal);
}

bool ScriptSession::RunInsideSheet(const ScriptCommand& command, Window& sheet)
{
    switch (command.kind) {
    case ScriptCommandKind::Tab: {
        const auto& tabs = sheet.tabCaptions;
        // The caption must match exactly, case included. If two tabs share it the first is chosen,
        // and its position in the list is the index to select.
        const auto it = std::find(tabs.begin(), tabs.end(), command.text);
        if (it == tabs.end())
            return Fail(command, "the sheet has no tab \"" + ShownToken(command.text) + "\"");
        UserSelectsTab(sheet, static_cast<int>(it - tabs.begin()));
        return true;
    }
    case ScriptCommandKind::Type: {
        Window* edit = PageControl(command, sheet);
        // PageControl has already recorded the error, so returning false is enough; check and
        // click rely on this too.
        if (!edit)
            return false;
        if (edit->kind != WindowKind::Edit || edit->IsReadOnlyEdit())
            return Fail(command, "control " + std::to_string(command.id) + " is not an editable field");
        UserSetsText(*edit, command.text);
        return true;
    }
    case ScriptCommandKind::Check: {
        Window* box = PageControl(command, sheet);
        if (!box)
            return false;
        if (box->kind != WindowKind::CheckBox)
            return Fail(command, "control " + std::to_string(command.id) + " is not a check box");
        UserSetsCheck(*box, command.value);
        return true;
    }
    case ScriptCommandKind::Click: {
        Window* button = PageControl(command, sheet);
        if (!button)
            return false;
        if (button->kind != WindowKind::Button)
            return Fail(command, "control " + std::to_string(command.id) + " is not a button");
        UserClicks(*button);
        return true;
    }
    case ScriptCommandKind::Wait: m_system.AdvanceClock(command.value); return true;
    case ScriptCommandKind::Dump:
        // With no visible page there is nothing to write, and the command still succeeds.
        if (Window* page = VisiblePage(sheet))
            Dump(*page);
        return true;
    case ScriptCommandKind::Exit:
        // IDOK is the OK button, so exit confirms the sheet rather than cancelling it.
        if (Window* ok = sheet.FindChild(IDOK))
            UserClicks(*ok);
        return true;
    default:
        // Reached by open and about, so a script cannot start a second sheet from within the
        // first.
        return Fail(command, std::string("'") + CommandName(command.kind) + "' cannot run while the sheet is open");
    }
}

bool ScriptSession::Fail(const ScriptCommand& command, const std::string& what)
{
    // Only the first message is kept, as it names the line where the script went wrong.
    if (m_error.empty())
        m_error = "line " + std::to_string(command.line) + ": " + what;
    return false;
}

Window* ScriptSession::VisiblePage(Window& sheet)
{
    for (auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return child.get();
    return nullptr;
}

// Looks only on the visible page, so a script must select the right tab before it uses a control
// there. Id 0 passes the parser but is refused here. On null the error has been recorded.
Window* ScriptSession::PageControl(const ScriptCommand& command, Window& sheet)
{
    Window* page = VisiblePage(sheet);
    Window* control = page && command.id > 0 ? page->FindChild(command.id) : nullptr;
    if (!control) {
        const std::string caption = page ? page->text : std::string("(none)");
        Fail(command, "the page \"" + caption + "\" has no control " + std::to_string(command.id));
    }
    return control;
}

void ScriptSession::Dump(Window& page)
{
    std::vector<TraceWriter::DumpEntry> controls;
    for (const auto& child : page.children) {
        if (child->id <= 0)
            continue;
        TraceWriter::DumpEntry entry;
        entry.id = child->id;
        // The value's type follows the control: an int for a check box, a string for an edit field
        // or button. Other kinds are left out, as are children without a positive id.
        if (child->kind == WindowKind::CheckBox)
            entry.value.emplace<int>(child->check);
        else if (child->kind == WindowKind::Edit || child->kind == WindowKind::Button)
            entry.value.emplace<std::string>(child->text);
        else
            continue;
        controls.push_back(std::move(entry));
    }
    m_trace.Dump(page.text, controls);
    // The readable report comes on top of the trace entry, and only after ShowPagesOn has set a
    // stream. That stream is not owned and must last as long as dumps can occur.
    if (m_pagesOut)
        *m_pagesOut << DescribePage(page) << '\n';
}

// This and the callbacks below only pass values to the trace; they touch neither m_next nor
// m_error, so they cannot alter the script's course.
void ScriptSession::OnText(Window& window) { m_trace.Text(window.id, window.text); }

void ScriptSession::OnCheck(Window& window) { m_trace.Check(window.id, window.check); }

void ScriptSession::OnMessageBox(const std::string& caption, const std::string& text, UINT)
{
    m_trace.MsgBox(caption, text);
}

void ScriptSession::OnDialog(Window& dialog) { m_trace.Dialog(dialog.text); }

void ScriptSession::OnSleep(DWORD ms) { m_trace.Sleep(static_cast<int>(ms)); }
