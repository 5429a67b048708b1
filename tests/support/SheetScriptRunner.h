#pragma once
// Runs a zr3-host script on the plug-in linked into the program, with a node behind the
// client site, through a SheetDriver; keeps the trace lines and the site's references after
// the control let go of it.
#include "host/node/Node.h"
#include "host/script/TraceWriter.h"
#include "tests/support/SheetDriver.h"

#include <sstream>
#include <string>
#include <vector>

class SimulatedNode;

class SheetScriptRunner {
public:
    // simulated: the node the script's "node" commands change, if any.
    SheetScriptRunner(Node& node, SimulatedNode* simulated);

    // The trace the run writes, for more observers to write into before Run.
    TraceWriter& Trace() { return m_trace; }
    // Runs the script, once; false (with the error) when it could not be parsed or stopped.
    bool Run(const std::string& script);
    const std::string& Error() const { return m_error; }

    std::vector<std::string> Lines() const;
    // The trace lines whose "ev" is event.
    std::vector<std::string> Events(const std::string& event) const;

    int SiteReferencesAfterRun() const { return m_siteReferences; }
    int ReadReferencesAfterRun() const { return m_readReferences; }
    int WriteReferencesAfterRun() const { return m_writeReferences; }

private:
    SimulatedNode* m_simulated;
    SheetDriver m_driver;
    std::ostringstream m_text;
    TraceWriter m_trace;
    std::string m_error;
    int m_siteReferences = -1;
    int m_readReferences = -1;
    int m_writeReferences = -1;
};
