/*
 * Turns the CSV text of a site plan into rows and a list of problems, and rows back into such
 * text. Parse cuts the text into lines, splits each into fields, and gives the first one that
 * splits to ParseHeader and the later ones to ParseRow; the header decides how many columns a row
 * must have. Problems are collected rather than thrown, so one pass reports them for the whole
 * text. A row with a problem is left out of the rows, and FindDuplicates runs last because it
 * compares only the rows that were kept.
 */
#include "host/network/SitePlan.h"

#include "host/listing/TableRenderer.h"

#include "host/node/NodeName.h"

#include <charconv>
#include <map>

namespace {

constexpr int kMaxSubnet = 255;
constexpr int kMaxNode = 127;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// '\r' counts as blank because Parse cuts at '\n' only, which leaves a '\r' at the end of each
// line of a CRLF file.
std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The fields of one CSV line; nothing when a quoted field is not closed.
std::optional<std::vector<std::string>> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    // Each turn starts with i at the first character of a field. A line that ends in a comma gives
    // one more, empty field: "a," becomes "a" and "".
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt;
                // The doubled quote has to be tested before the single one, or the first of the
                // pair would end the field. "a ""b""" in quotes thus reads as a "b".
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    field += line[i++];
                }
            }
            // Only blanks may stand between the closing quote and the next comma; "a" b, is
            // refused.
            const auto comma = line.find(',', i);
            if (!Trimmed(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)).empty())
                return std::nullopt;
            i = comma;
        } else {
            const auto comma = line.find(',', i);
            field = Trimmed(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
            i = comma;
        }
        fields.push_back(std::move(field));
        // This test must come before the increment: npos plus one wraps to 0 and would read the
        // line again from its start.
        if (i == std::string_view::npos)
            return fields;
        ++i;
    }
}

// The whole text must be the number: "14x", "+14", " 14" and "" all give nothing, and so does a
// value too large for int.
std::optional<int> NumberIn(const std::string& text, int least, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

std::string LineText(int line) { return "line " + std::to_string(line); }

std::string LinesText(const std::vector<int>& lines)
{
    std::string text = "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += i + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    return text;
}

} // namespace

SitePlan SitePlan::Parse(std::string_view text)
{
    // Editors that save UTF-8 with a byte-order mark put it before the header.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    SitePlan plan;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view content =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Counted before comments and blank lines are skipped, so the number matches what an
        // editor shows.
        ++line;
        const std::string trimmed = Trimmed(content);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        const auto fields = SplitFields(content);
        if (!fields)
            plan.m_problems.push_back(LineText(line) + ": a quoted field is not closed, or text follows its quote.");
        else if (!plan.m_hasHeader)
            plan.ParseHeader(*fields, line);
        else
            plan.ParseRow(*fields, line);
    }
    // Kept for a text without any other problem, since a line that did not split has already been
    // reported.
    if (!plan.m_hasHeader && plan.m_problems.empty())
        plan.m_problems.push_back("the plan is empty: it needs the header name,neuron_id[,subnet,node] and a row a "
                                  "device.");
    plan.FindDuplicates();
    return plan;
}

std::string SitePlan::Text(const std::vector<SitePlanRow>& rows)
{
    ResultTable table({{"", "name"}, {"", "neuron_id"}, {"", "subnet"}, {"", "node"}});
    for (const SitePlanRow& row : rows) {
        // Half an address is written as none, because ParseRow accepts the two fields only when
        // both are filled or both are empty.
        const bool placed = row.subnet && row.node;
        table.AddRow({row.name, lon::PlainHex(row.neuronId.bytes), placed ? std::to_string(*row.subnet) : "",
                      placed ? std::to_string(*row.node) : ""});
    }
    return TableRenderer::Csv(table);
}

void SitePlan::ParseHeader(const std::vector<std::string>& fields, int line)
{
    // Set even when the header turns out wrong, so that it is reported once and the next line is
    // not taken for a header. The rows after a refused header are held to two columns.
    m_hasHeader = true;
    const bool named = fields.size() >= 2 && fields[0] == "name" && fields[1] == "neuron_id";
    if (named && fields.size() == 2)
        return;
    if (named && fields.size() == 4 && fields[2] == "subnet" && fields[3] == "node") {
        m_hasAddressColumns = true;
        return;
    }
    m_problems.push_back(LineText(line) +
                         ": the header must be name,neuron_id or name,neuron_id,subnet,node (in that order).");
}

void SitePlan::ParseRow(const std::vector<std::string>& fields, int line)
{
    // The count must match exactly, so under a four-column header a row without an address keeps
    // its commas: room,053300000A01,,
    const std::size_t columns = m_hasAddressColumns ? 4 : 2;
    if (fields.size() != columns) {
        m_problems.push_back(LineText(line) + ": " + std::to_string(fields.size()) + " field(s) where the header has " +
                             std::to_string(columns) + ".");
        return;
    }
    SitePlanRow row;
    row.line = line;
    row.name = fields[0];
    // The checks go on after one fails, so a single row can report a bad name, ID and address
    // together.
    bool good = true;
    auto problem = [&](const std::string& text) {
        m_problems.push_back(LineText(line) + ": " + text);
        good = false;
    };
    if (const std::string why = NodeNameProblem(row.name); !why.empty())
        problem(why);
    if (const auto id = lon::NeuronId::Parse(fields[1]))
        row.neuronId = *id;
    else
        problem("'" + fields[1] + "' is not a Neuron ID: give 12 hex digits, as 'lon discover' prints them.");
    // One filled field is enough to require both: with subnet "2" and an empty node, NumberIn
    // gives nothing for the node and the row is refused.
    if (m_hasAddressColumns && (!fields[2].empty() || !fields[3].empty())) {
        row.subnet = NumberIn(fields[2], 1, kMaxSubnet);
        row.node = NumberIn(fields[3], 1, kMaxNode);
        if (!row.subnet || !row.node)
            problem("subnet and node go together: a subnet from 1 to 255 and a node from 1 to 127, or both empty "
                    "for the next free address.");
    }
    if (good)
        m_rows.push_back(std::move(row));
}

void SitePlan::FindDuplicates()
{
    // Rows are visited in file order, so each list of lines ascends. Names are folded first, which
    // makes "Room 1" and "ROOM 1" clash.
    std::map<std::string, std::vector<int>> names;
    std::map<lon::NeuronId, std::vector<int>> neuronIds;
    std::map<std::pair<int, int>, std::vector<int>> addresses;
    for (const SitePlanRow& row : m_rows) {
        names[FoldedNodeName(row.name)].push_back(row.line);
        neuronIds[row.neuronId].push_back(row.line);
        // Rows that wait for a free address have none to compare.
        if (row.subnet && row.node)
            addresses[{*row.subnet, *row.node}].push_back(row.line);
    }
    // Rows that share a value give one problem together, not one for each pair.
    for (const auto& [name, lines] : names)
        if (lines.size() > 1)
            m_problems.push_back(LinesText(lines) + " give the same name.");
    for (const auto& [id, lines] : neuronIds)
        if (lines.size() > 1)
            m_problems.push_back(LinesText(lines) + " give the same Neuron ID " + lon::PlainHex(id.bytes) + ".");
    for (const auto& [address, lines] : addresses)
        if (lines.size() > 1)
            m_problems.push_back(LinesText(lines) + " give the same address, subnet " + std::to_string(address.first) +
                                 " node " + std::to_string(address.second) + ".");
}
