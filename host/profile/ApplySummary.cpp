#include "host/profile/ApplySummary.h"

#include "host/base/NaturalOrder.h"
#include "host/base/TerminalText.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <numeric>
#include <sstream>

namespace {
std::string Details(const NodeOutcome& outcome)
{
    switch (outcome.result) {
    case NodeResult::Skipped: return "already brought to this profile (write log)";
    case NodeResult::NotRun: return "stopped before its turn";
    default: break;
    }
    std::string details = outcome.problem;
    for (const std::string& field : outcome.fields)
        details += (details.empty() ? "" : ", ") + field;
    return details;
}

bool IsFailed(const NodeOutcome& outcome) { return outcome.result == NodeResult::Failed; }

// The indexes of the nodes in the table's order.
std::vector<std::size_t> TableOrder(const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes)
{
    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (IsFailed(outcomes[a]) != IsFailed(outcomes[b]))
            return IsFailed(outcomes[a]);
        return NaturalLess(nodes[a].Shown(), nodes[b].Shown());
    });
    return order;
}

std::string Trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
} // namespace

void PrintApplyTable(std::ostream& out, const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes,
                     std::size_t columns)
{
    std::size_t nameWidth = 4;
    for (const NodeTarget& node : nodes)
        nameWidth = std::max(nameWidth, node.Shown().size());
    constexpr int ResultWidth = 12;
    std::ostringstream heading;
    heading << std::left << std::setw(static_cast<int>(nameWidth)) << "node"
            << "  " << std::setw(ResultWidth) << "result"
            << "  fields or problem";
    out << FittedTo(heading.str(), columns) << "\n";
    for (const std::size_t i : TableOrder(nodes, outcomes)) {
        std::ostringstream row;
        row << std::left << std::setw(static_cast<int>(nameWidth)) << nodes[i].Shown() << "  " << std::setw(ResultWidth)
            << ResultText(outcomes[i].result) << "  " << Details(outcomes[i]);
        out << FittedTo(Trimmed(row.str()), columns) << "\n";
    }
}

void PrintApplyCounts(std::ostream& out, const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes,
                      const RetryCommand& retry)
{
    std::map<NodeResult, int> counts;
    for (const NodeOutcome& outcome : outcomes)
        ++counts[outcome.result];
    out << nodes.size() << (nodes.size() == 1 ? " node" : " nodes");
    for (const auto& [result, count] : counts)
        out << ", " << count << " " << ResultText(result);
    out << "\n";

    std::vector<std::string> failed;
    for (const std::size_t i : TableOrder(nodes, outcomes))
        if (IsFailed(outcomes[i]))
            failed.push_back(nodes[i].Shown());
    if (failed.empty())
        return;
    out << "failed: ";
    for (std::size_t i = 0; i < failed.size() && i < kNamedFailures; ++i)
        out << (i == 0 ? "" : ", ") << failed[i];
    if (failed.size() > kNamedFailures)
        out << " and " << failed.size() - kNamedFailures << " more";
    out << "\n";
    if (retry)
        out << "retry the failed ones: " << retry(failed) << "\n";
}

std::string ShellWord(const std::string& word)
{
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("-_./:=+,@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
