#include "tests/support/SheetScriptRunner.h"

#include "host/script/ScriptParser.h"
#include "host/script/ScriptSession.h"
#include "host/script/TraceSiteObserver.h"

#include <istream>

SheetScriptRunner::SheetScriptRunner(Node& node, SimulatedNode* simulated)
    : m_simulated(simulated), m_driver(node), m_trace(m_text, [this] { return m_driver.System().Now(); })
{
}

bool SheetScriptRunner::Run(const std::string& script)
{
    const ScriptParseResult parsed = ScriptParser::Parse(script);
    if (!parsed.Ok()) {
        m_error = parsed.error;
        return false;
    }
    HeadlessWindowSystem& system = m_driver.System();
    ClientSite& site = m_driver.Site();
    TraceSiteObserver observer(m_trace);
    site.SetObserver(&observer);
    ScriptSession session(parsed.commands, m_simulated, site, system, m_trace);
    system.SetEventSource(&session);
    system.SetObserver(&session);
    const bool ok = session.Run(m_driver.Control());
    m_driver.Close();
    system.SetEventSource(nullptr);
    system.SetObserver(nullptr);
    site.SetObserver(nullptr);
    m_siteReferences = site.References();
    m_readReferences = site.References(SiteInterface::Read);
    m_writeReferences = site.References(SiteInterface::Write);
    m_error = session.Error();
    return ok;
}

std::vector<std::string> SheetScriptRunner::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(m_text.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SheetScriptRunner::Events(const std::string& event) const
{
    std::vector<std::string> found;
    for (const std::string& line : Lines())
        if (line.find("\"ev\":\"" + event + "\"") != std::string::npos)
            found.push_back(line);
    return found;
}
