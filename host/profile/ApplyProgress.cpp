#include "host/profile/ApplyProgress.h"

#include "host/base/EscapingStreamBuffer.h"
#include "host/base/TerminalText.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::size_t kWidestBar = 30;
constexpr std::size_t kNarrowestBar = 10;
constexpr auto kStopCheck = std::chrono::milliseconds(100);
constexpr int kChecksPerRedraw = 10;

std::string Minutes(std::chrono::seconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(time.count() / 60),
                  static_cast<long long>(time.count() % 60));
    return text;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

std::string Bar(const ApplyProgress::State& state, std::size_t width)
{
    const std::size_t filled = state.total == 0 ? width : state.done * width / state.total;
    std::string bar = "[";
    bar.append(filled, '#');
    bar.append(width - filled, '.');
    bar += "] ";
    return bar;
}

// The counts and what comes next, long ("12/200 nodes, 1 failed, about 0:31 left") or short
// ("12/200, 1 failed, 0:31 left").
std::string Counts(const ApplyProgress::State& state, bool brief)
{
    std::string text = std::to_string(state.done) + "/" + std::to_string(state.total) + (brief ? "" : " nodes") + ", " +
        std::to_string(state.failed) + " failed";
    if (state.stopping)
        text += ", stopping…";
    else if (state.left)
        text += (brief ? ", " : ", about ") + Minutes(*state.left) + " left";
    return text;
}
} // namespace

ApplyProgress::ApplyProgress(std::ostream& out, std::size_t total, Settings settings)
    : m_out(out), m_total(total), m_settings(std::move(settings)), m_start(m_settings.clock()), m_lastDone(m_start)
{
    if (!m_settings.lineOf)
        m_settings.lineOf = LineOf;
    if (!OnTerminal() && !m_settings.report)
        return;
    {
        std::lock_guard lock(m_mutex);
        Redraw();
    }
    if (m_settings.ticking)
        m_ticker = std::jthread([this](std::stop_token token) { Ticking(token); });
}

ApplyProgress::~ApplyProgress() { Finish(); }

bool ApplyProgress::OnTerminal() const { return m_settings.columns && m_settings.columns() > 0; }

std::string ApplyProgress::LineOf(const NodeTarget& node, const NodeOutcome& outcome)
{
    std::string line = node.Shown() + ": " + ResultText(outcome.result);
    if (!outcome.fields.empty())
        line += ": " + Joined(outcome.fields);
    if (!outcome.problem.empty())
        line += ": " + outcome.problem;
    return line;
}

std::string ApplyProgress::BarText(const State& state, std::size_t columns)
{
    // The last column stays free: a terminal that wraps there would start a new line.
    const std::size_t room = columns > 1 ? columns - 1 : 1;
    for (const bool brief : {false, true}) {
        const std::string counts = Counts(state, brief);
        const std::size_t width = DisplayWidth(counts);
        if (width + 3 + kNarrowestBar <= room)
            return Bar(state, std::min(kWidestBar, room - width - 3)) + counts;
        if (width <= room && brief)
            return counts;
    }
    return FittedTo(Counts(state, true), room);
}

std::string ApplyProgress::CountsText(const State& state) { return Counts(state, false); }

std::string ApplyProgress::MinutesText(std::chrono::seconds time) { return Minutes(time); }

void ApplyProgress::NodeDone(const NodeTarget& node, const NodeOutcome& outcome)
{
    std::lock_guard lock(m_mutex);
    ++m_done;
    m_lastDone = m_settings.clock();
    if (outcome.result == NodeResult::Failed)
        ++m_failed;
    if (!OnTerminal())
        m_out << m_settings.lineOf(node, outcome) << std::endl;
    Redraw();
}

void ApplyProgress::Tick()
{
    std::lock_guard lock(m_mutex);
    if (!m_finished)
        Redraw();
}

void ApplyProgress::Finish()
{
    if (m_ticker.joinable()) {
        m_ticker.request_stop();
        m_ticker.join();
    }
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    m_finished = true;
    Redraw();
    if (OnTerminal()) {
        m_out << "\n" << std::flush;
    }
}

ApplyProgress::State ApplyProgress::CurrentState() const
{
    State state{m_done, m_total, m_failed, std::nullopt, m_settings.stop != nullptr && m_settings.stop->load()};
    if (m_done > 0 && m_done < m_total) {
        // The pace so far projects the end; between nodes the estimate counts down towards it.
        const auto paced = (m_lastDone - m_start) * static_cast<long long>(m_total) / static_cast<long long>(m_done);
        const std::chrono::steady_clock::duration left = m_start + paced - m_settings.clock();
        state.left =
            std::chrono::ceil<std::chrono::seconds>(std::max(left, std::chrono::steady_clock::duration::zero()));
    }
    return state;
}

void ApplyProgress::Redraw()
{
    const State state = CurrentState();
    if (OnTerminal())
        DrawBar(state);
    if (m_settings.report)
        m_settings.report(state);
}

void ApplyProgress::DrawBar(const State& state)
{
    const int columns = m_settings.columns();
    // "\r" and clear-to-end-of-line: the bar is redrawn in place over a longer previous one.
    WriteTerminalControl(m_out, "\r");
    m_out << BarText(state, static_cast<std::size_t>(std::max(columns, 1)));
    WriteTerminalControl(m_out, "\x1b[K");
    m_out << std::flush;
}

void ApplyProgress::Ticking(std::stop_token token)
{
    std::unique_lock lock(m_mutex);
    bool stopShown = false;
    int checks = 0;
    while (!token.stop_requested()) {
        m_wake.wait_for(lock, token, kStopCheck, [] { return false; });
        if (token.stop_requested())
            return;
        const bool stopping = m_settings.stop != nullptr && m_settings.stop->load();
        if (++checks >= kChecksPerRedraw || (stopping && !stopShown)) {
            checks = 0;
            stopShown = stopping;
            Redraw();
        }
    }
}
