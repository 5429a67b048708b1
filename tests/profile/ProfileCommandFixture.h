#pragma once
// Runs zr3-host's profile commands in-process on a test fleet, with the module under test, a
// write log of its own and retries that do not wait.
#include "host/profile/ProfileCommands.h"
#include "host/writelog/WriteLogEntry.h"
#include "tests/profile/TestFleet.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class ProfileCommandFixture : public testing::Test {
protected:
    explicit ProfileCommandFixture(int nodes = 5) : fleet(nodes) {}

    // Runs "zr3-host WORDS..." with --module MODULE (profile commands) and --log LOG (apply and
    // log, unless WORDS give one); out and err hold what it printed.
    int Run(std::vector<std::string> words);
    // Saves the node's configuration as a profile file in the folder and returns its path.
    std::string SaveFrom(const std::string& node, const std::string& name = "profile.json");
    std::string File(const std::string& name) const { return folder.File(name); }
    std::string ReadText(const std::string& path) const;
    void WriteText(const std::string& path, const std::string& text) const;
    std::vector<WriteLogEntry> LogEntries() const;
    std::string LogPath() const { return folder.File("writes.jsonl"); }
    // The NV's value bytes on the node as hex.
    std::string Value(const std::string& node, LONG nv);
    void SetValue(const std::string& node, LONG nv, const std::string& hex);

    TempFolder folder;
    TestFleet fleet;
    std::atomic<bool> stop{false};
    // Null: Ctrl-C stops the command, as in zr3-host.
    const std::atomic<bool>* stopFlag = &stop;
    // Counted by every job of an apply with --jobs, each on a thread of its own.
    std::atomic<int> pauses{0};
    // The terminal's width the command sees; null: its output is no terminal.
    std::function<int()> columns;
    std::ostringstream out;
    std::ostringstream err;
};
