#include "host/profile/ApplySummary.h"

#include "host/base/NaturalOrder.h"
#include "host/listing/TableRenderer.h"

#include <algorithm>
#include <map>
#include <numeric>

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

} // namespace

ResultTable ApplyTable(const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes)
{
    constexpr std::size_t kResultWidth = 12;
    ResultTable table(
        {{"node", "node", 0, true}, {"result", "result", kResultWidth}, {"fields or problem", "details", 0, true}});
    for (const std::size_t i : TableOrder(nodes, outcomes))
        table.AddRow({nodes[i].Shown(), ResultText(outcomes[i].result), Details(outcomes[i])});
    return table;
}

void PrintApplyTable(std::ostream& out, const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes,
                     std::size_t columns)
{
    out << TableRenderer::Text(ApplyTable(nodes, outcomes), TextLayout{0, columns});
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
