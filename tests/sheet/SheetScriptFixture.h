#pragma once
// Runs a script against the plug-in linked into the test, on the headless window system and
// the simulated node, and keeps the trace lines.
#include "host/ClientSite.h"
#include "host/ScriptParser.h"
#include "host/ScriptSession.h"
#include "host/SimulatedNode.h"
#include "host/TraceSiteObserver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

class SheetScriptFixture : public ::testing::Test {
protected:
    // Runs the script; returns false (with the error in m_error) when the run failed.
    bool Run(const std::string& script);
    std::vector<std::string> Lines() const;
    // The trace lines whose "ev" is event.
    std::vector<std::string> Events(const std::string& event) const;

    SimulatedNode m_node;
    std::ostringstream m_traceText;
    std::string m_error;
    int m_siteReferencesAfterRun = -1;
    int m_readReferencesAfterRun = -1;
    int m_writeReferencesAfterRun = -1;
};
