#include "SheetScriptFixture.h"

#include "control/CZR3_6aCtrl.h"

bool SheetScriptFixture::Run(const std::string& script)
{
    const ScriptParseResult parsed = ScriptParser::Parse(script);
    if (!parsed.Ok()) {
        m_error = parsed.error;
        return false;
    }
    HeadlessWindowSystem system;
    SetWindowSystem(&system);
    TraceWriter trace(m_traceText, [&] { return system.Now(); });
    TraceSiteObserver observer(trace);
    ClientSite site(m_node, &observer);
    ScriptSession session(parsed.commands, &m_node, site, system, trace);
    system.SetEventSource(&session);
    system.SetObserver(&session);
    bool ok = false;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        IUnknown* object = CZR3_6aCtrl::CreateObject();
        auto* control = static_cast<IOleObject*>(static_cast<CZR3_6aCtrl*>(static_cast<IOleObject*>(object)));
        control->SetClientSite(&site);
        ok = session.Run(*control);
        control->Close();
        control->Release();
    }
    m_siteReferencesAfterRun = site.References();
    m_readReferencesAfterRun = site.References(SiteInterface::Read);
    m_writeReferencesAfterRun = site.References(SiteInterface::Write);
    SetWindowSystem(nullptr);
    m_error = session.Error();
    return ok;
}

std::vector<std::string> SheetScriptFixture::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(m_traceText.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SheetScriptFixture::Events(const std::string& event) const
{
    std::vector<std::string> found;
    for (const std::string& line : Lines())
        if (line.find("\"ev\":\"" + event + "\"") != std::string::npos)
            found.push_back(line);
    return found;
}
