#pragma once
// A test that runs scripts on the plug-in linked into it, over the simulated node, and looks
// at the trace lines.
#include "host/simulator/SimulatedNode.h"
#include "tests/support/SheetScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SheetScriptFixture : public ::testing::Test {
protected:
    // Runs the script; returns false (with the error in m_error) when the run failed.
    bool Run(const std::string& script)
    {
        const bool ok = m_runner.Run(script);
        m_error = m_runner.Error();
        m_siteReferencesAfterRun = m_runner.SiteReferencesAfterRun();
        m_readReferencesAfterRun = m_runner.ReadReferencesAfterRun();
        m_writeReferencesAfterRun = m_runner.WriteReferencesAfterRun();
        return ok;
    }
    // The trace lines whose "ev" is event.
    std::vector<std::string> Events(const std::string& event) const { return m_runner.Events(event); }

    SimulatedNode m_node;
    SheetScriptRunner m_runner{m_node, &m_node};
    std::string m_error;
    int m_siteReferencesAfterRun = -1;
    int m_readReferencesAfterRun = -1;
    int m_writeReferencesAfterRun = -1;
};
