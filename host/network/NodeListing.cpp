/*
 * Turns the listed nodes into a result table and counts those without a good answer, reading only
 * what the caller filled in and asking no device itself.
 */
#include "host/network/NodeListing.h"

#include <algorithm>
#include <string>

namespace {
const char* StateText(CommissionState state)
{
    return state == CommissionState::Unconfirmed ? "unconfirmed" : "commissioned";
}

// Keeps plain silence, "no", apart from other failures, which add their reason.
std::string AnswerText(lon::LonResult answer)
{
    if (answer == lon::LonResult::Ok)
        return "yes";
    if (answer == lon::LonResult::NoAnswer)
        return "no";
    return std::string("no: ") + lon::ResultText(answer);
}
} // namespace

std::size_t NodeListing::Silent() const
{
    // A node that was not asked has no answer and is not counted. An error counts as silent, just
    // as no answer does.
    return static_cast<std::size_t>(std::count_if(nodes.begin(), nodes.end(), [](const ListedNode& listed) {
        return listed.answer && *listed.answer != lon::LonResult::Ok;
    }));
}

ResultTable NodeListing::Table() const
{
    ResultTable table({{"NAME", "name", 0, true},
                       {"NEURON ID", "neuron_id"},
                       {"PROGRAM ID", "program_id"},
                       {"SUBNET/NODE", "subnet_node"},
                       {"IP ADDRESS", "ip"},
                       {"STATE", "state"}});
    // The same flag adds the cell to each row below, so columns and cells stay equal: seven when
    // checked, else six.
    if (checked)
        table.AddColumn({"ANSWERS", "answers"});
    for (const ListedNode& listed : nodes) {
        const CommissionedNode& node = listed.node;
        ResultTable::Row row{node.name,
                             lon::PlainHex(node.neuronId.bytes),
                             node.programId.Text(),
                             std::to_string(node.subnet) + "/" + std::to_string(node.node),
                             listed.address ? listed.address->ip.Text() : "-",
                             StateText(node.state)};
        // A node without an answer in a checked listing is shown as not sent.
        if (checked)
            row.push_back(AnswerText(listed.answer.value_or(lon::LonResult::NotSent)));
        table.AddRow(std::move(row));
    }
    return table;
}
