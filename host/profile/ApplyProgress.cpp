#include "host/profile/ApplyProgress.h"

#include <cstdio>
#include <string>

namespace {
constexpr int BarWidth = 30;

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
} // namespace

ApplyProgress::ApplyProgress(std::ostream& out, bool terminal, std::size_t total, Clock clock)
    : m_out(out), m_terminal(terminal), m_total(total), m_clock(std::move(clock)), m_start(m_clock())
{
    if (m_terminal) {
        std::lock_guard lock(m_mutex);
        DrawBar();
    }
}

std::string ApplyProgress::LineOf(const NodeTarget& node, const NodeOutcome& outcome)
{
    std::string line = node.Shown() + ": " + ResultText(outcome.result);
    if (!outcome.fields.empty())
        line += ": " + Joined(outcome.fields);
    if (!outcome.problem.empty())
        line += ": " + outcome.problem;
    return line;
}

void ApplyProgress::NodeDone(const NodeTarget& node, const NodeOutcome& outcome)
{
    std::lock_guard lock(m_mutex);
    ++m_done;
    if (outcome.result == NodeResult::Failed)
        ++m_failed;
    if (m_terminal)
        DrawBar();
    else
        m_out << LineOf(node, outcome) << std::endl;
}

void ApplyProgress::Finish()
{
    std::lock_guard lock(m_mutex);
    if (m_terminal)
        m_out << "\n" << std::flush;
}

void ApplyProgress::DrawBar()
{
    const int filled = m_total == 0 ? BarWidth : static_cast<int>(m_done * BarWidth / m_total);
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
        std::string(static_cast<std::size_t>(BarWidth - filled), '.') + "] " + std::to_string(m_done) + "/" +
        std::to_string(m_total) + " nodes, " + std::to_string(m_failed) + " failed";
    if (m_done > 0 && m_done < m_total) {
        const auto elapsed = m_clock() - m_start;
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(elapsed * (m_total - m_done) / m_done);
        line += ", about " + Minutes(left) + " left";
    }
    // Clears what a longer previous line left behind.
    m_out << line << "\x1b[K" << std::flush;
}
