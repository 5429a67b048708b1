#pragma once
// What "profile apply" shows while it works: on a terminal a progress bar (nodes done, failed,
// time left), redrawn in place; otherwise one line per node as it finishes.
#include "host/profile/NodeOutcome.h"
#include "host/profile/NodeTarget.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>

class ApplyProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ApplyProgress(std::ostream& out, bool terminal, std::size_t total, Clock clock = std::chrono::steady_clock::now);

    // Called by the jobs as each node finishes.
    void NodeDone(const NodeTarget& node, const NodeOutcome& outcome);
    // Ends the progress bar's line.
    void Finish();

    // "room-101: changed: Zone 1: Min light level (Light 1 and 2)".
    static std::string LineOf(const NodeTarget& node, const NodeOutcome& outcome);

private:
    void DrawBar();

    std::ostream& m_out;
    bool m_terminal;
    std::size_t m_total;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start;
    std::size_t m_done = 0;
    std::size_t m_failed = 0;
    std::mutex m_mutex;
};
