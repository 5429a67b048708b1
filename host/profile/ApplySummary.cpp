#include "host/profile/ApplySummary.h"

#include <algorithm>
#include <iomanip>
#include <map>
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
} // namespace

void PrintApplySummary(std::ostream& out, const std::vector<NodeTarget>& nodes,
                       const std::vector<NodeOutcome>& outcomes)
{
    std::size_t nameWidth = 4;
    for (const NodeTarget& node : nodes)
        nameWidth = std::max(nameWidth, node.Shown().size());
    constexpr int ResultWidth = 12;
    out << std::left << std::setw(static_cast<int>(nameWidth)) << "node"
        << "  " << std::setw(ResultWidth) << "result"
        << "  fields or problem\n";
    std::map<NodeResult, int> counts;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ++counts[outcomes[i].result];
        std::ostringstream row;
        row << std::left << std::setw(static_cast<int>(nameWidth)) << nodes[i].Shown() << "  " << std::setw(ResultWidth)
            << ResultText(outcomes[i].result) << "  " << Details(outcomes[i]);
        std::string text = row.str();
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << "\n";
    }
    out << nodes.size() << (nodes.size() == 1 ? " node" : " nodes");
    for (const auto& [result, count] : counts)
        out << ", " << count << " " << ResultText(result);
    out << "\n";
}
