#pragma once
// What a fleet command shows while it works: on a terminal a progress bar (nodes done, failed,
// time left), redrawn in place each second and never wider than the terminal; otherwise one
// line per node as it finishes.
#include "host/profile/NodeOutcome.h"
#include "host/profile/NodeTarget.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

class ApplyProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using LineFormat = std::function<std::string(const NodeTarget& node, const NodeOutcome& outcome)>;

    // The counts and the estimate of the time left.
    struct State {
        std::size_t done = 0;
        std::size_t total = 0;
        std::size_t failed = 0;
        std::optional<std::chrono::seconds> left; // none before the first node is done
        bool stopping = false;
    };

    struct Settings {
        // The terminal's width, asked at each redraw; null or 0: no terminal, one line per node.
        std::function<int()> columns;
        // Once set, the bar says "stopping…" (at its next tick: the signal handler that sets it
        // may do nothing else).
        const std::atomic<bool>* stop = nullptr;
        Clock clock = std::chrono::steady_clock::now;
        // A thread redraws the bar each second, and within a tenth of one when stop is set.
        // Tests turn it off and call Tick.
        bool ticking = true;
        // Each node's line when there is no bar; null: LineOf.
        LineFormat lineOf;
        // Told the state as each node finishes and at each redraw (a window shows it where a
        // terminal shows the bar); called on the jobs' threads and the ticker's, which then
        // runs without a terminal too.
        std::function<void(const State&)> report = nullptr;
    };

    ApplyProgress(std::ostream& out, std::size_t total, Settings settings);
    ~ApplyProgress();
    ApplyProgress(const ApplyProgress&) = delete;
    ApplyProgress& operator=(const ApplyProgress&) = delete;

    // Called by the jobs as each node finishes.
    void NodeDone(const NodeTarget& node, const NodeOutcome& outcome);
    // Redraws the bar: its estimate counts down, and a stop shows.
    void Tick();
    // Stops the redraws and ends the bar's line.
    void Finish();

    // "room-101: changed: Zone 1: Min light level (Light 1 and 2)".
    static std::string LineOf(const NodeTarget& node, const NodeOutcome& outcome);

    // The bar's text (without "\r") for that many columns.
    static std::string BarText(const State& state, std::size_t columns);
    // The bar's counts without the bar: "12/200 nodes, 1 failed, about 0:31 left".
    static std::string CountsText(const State& state);
    // A time left as the bar shows it: "0:31".
    static std::string MinutesText(std::chrono::seconds time);

private:
    bool OnTerminal() const;
    State CurrentState() const;
    // Draws the bar on a terminal and reports the state.
    void Redraw();
    void DrawBar(const State& state);
    void Ticking(std::stop_token token);

    std::ostream& m_out;
    std::size_t m_total;
    Settings m_settings;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDone;
    std::size_t m_done = 0;
    std::size_t m_failed = 0;
    bool m_finished = false;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_ticker;
};
