#pragma once
// Simulated room controllers served from the test process on loopback, recorded by name in a
// network store of the test's own with the plug-in registered, for a dialog and zr3-host's
// command to work on the same nodes.
#include "host/options/HostOptions.h"
#include "host/writelog/WriteLogEntry.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DialogFleet : public testing::Test {
protected:
    // count nodes "room-00", "room-01"... at 127.0.S.10 and up, commissioned by the
    // simulator's state file, so that the test sends no commissioning traffic.
    void StartFleet(std::uint8_t subnet, int count);
    static std::string NodeName(int index);

    // The options a window passes its dialogs: the test's stores and a write log of its own.
    HostOptions Options(const std::string& log) const;
    // zr3-host with the test's network store (but for log) and that write log (none: "").
    HostRun Host(std::vector<std::string> words, const std::string& log);

    // The log's lines with their times left out, for a dialog's to equal the command's.
    std::vector<std::string> LogLinesWithoutTimes(const std::string& log);
    std::string LogPath(const std::string& name) const { return m_folder.File(name + ".jsonl"); }

    // Lets the GUI thread run until done holds (at most 30 s); false when it never did.
    static bool WaitFor(const std::function<bool()>& done);
    template <class Widget>
    static Widget* Find(QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TempFolder m_folder;
    std::unique_ptr<LoopbackSimulator> m_simulator;
};
