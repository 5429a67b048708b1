#pragma once
// Runs a script against a control headless: scene commands go to the node and the client
// site, "open" invokes the properties verb, and the commands after it drive the sheet as a
// user would until "exit". Everything that happens is written to the trace.
#include "host/hosting/ClientSite.h"
#include "host/script/HostCommandRunner.h"
#include "host/script/ScriptCommand.h"
#include "host/script/TraceWriter.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <string>
#include <vector>

class ScriptSession final : public ModalEventSource, public HeadlessObserver {
public:
    // node is the simulated node the site serves, or null for a network node.
    ScriptSession(std::vector<ScriptCommand> commands, SimulatedNode* node, ClientSite& site,
                  HeadlessWindowSystem& system, TraceWriter& trace);

    // The first command that changes the simulated node when the host does not serve it (then
    // nodeDescription says what it serves), as an error naming its line; "" when there is none.
    static std::string NodeCommandProblem(const std::vector<ScriptCommand>& commands, bool simulated,
                                          const std::string& nodeDescription);

    // Runs every command; false with Error() set at the first one that cannot be carried out.
    // A script with node commands for a network node fails before it starts.
    bool Run(IOleObject& control);
    const std::string& Error() const { return m_error; }
    // Also writes each dump readably to out.
    void ShowPagesOn(std::ostream* out) { m_pagesOut = out; }

    bool NextEvent(HeadlessWindowSystem& system, Window& modal) override;

    void OnText(Window& window) override;
    void OnCheck(Window& window) override;
    void OnMessageBox(const std::string& caption, const std::string& text, UINT type) override;
    void OnDialog(Window& dialog) override;
    void OnSleep(DWORD ms) override;

private:
    bool RunOutsideSheet(const ScriptCommand& command, IOleObject& control);
    bool RunInsideSheet(const ScriptCommand& command, Window& sheet);
    bool Fail(const ScriptCommand& command, const std::string& what);
    Window* VisiblePage(Window& sheet);
    Window* PageControl(const ScriptCommand& command, Window& sheet);
    void Dump(Window& page);

    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
    ClientSite& m_site;
    HeadlessWindowSystem& m_system;
    TraceWriter& m_trace;
    HostCommandRunner m_hostCommands;
    bool m_simulated;
    std::string m_error;
    std::ostream* m_pagesOut = nullptr;
};
