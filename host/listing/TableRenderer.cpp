#include "host/listing/TableRenderer.h"

#include "host/base/TerminalText.h"
#include "host/listing/CsvField.h"
#include "host/listing/JsonLine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
std::vector<std::size_t> WidthsOf(const ResultTable& table)
{
    std::vector<std::size_t> widths;
    for (const TableColumn& column : table.Columns())
        widths.push_back(std::max(column.minimumWidth, column.heading.size()));
    for (const ResultTable::Row& row : table.Rows())
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    return widths;
}

std::string TextLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                     const TextLayout& layout)
{
    std::string line(layout.indent, ' ');
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 < cells.size())
            line += std::string(widths[i] - std::min(widths[i], cells[i].size()) + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return FittedTo(line, layout.columns) + "\n";
}

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + CsvField(fields[i]);
    return line + "\n";
}

std::vector<std::string> Headings(const ResultTable& table, std::string TableColumn::*part)
{
    std::vector<std::string> headings;
    for (const TableColumn& column : table.Columns())
        headings.push_back(column.*part);
    return headings;
}
} // namespace

std::string TableRenderer::Text(const ResultTable& table, const TextLayout& layout)
{
    const std::vector<std::size_t> widths = WidthsOf(table);
    std::string text = TextLine(Headings(table, &TableColumn::heading), widths, layout);
    for (const ResultTable::Row& row : table.Rows())
        text += TextLine(row, widths, layout);
    return text;
}

std::string TableRenderer::Csv(const ResultTable& table)
{
    std::string text = CsvLine(Headings(table, &TableColumn::key));
    for (const ResultTable::Row& row : table.Rows())
        text += CsvLine(row);
    return text;
}

std::string TableRenderer::JsonLines(const ResultTable& table)
{
    std::string text;
    for (const ResultTable::Row& row : table.Rows()) {
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t i = 0; i < table.Columns().size() && i < row.size(); ++i)
            object[table.Columns()[i].key] = row[i];
        text += JsonLine(std::move(object)) + "\n";
    }
    return text;
}

std::string TableRenderer::Rendered(const ResultTable& table, TableFormat format, std::size_t columns)
{
    switch (format) {
    case TableFormat::Csv: return Csv(table);
    case TableFormat::JsonLines: return JsonLines(table);
    case TableFormat::Text: break;
    }
    return Text(table, TextLayout{0, columns});
}

std::size_t TableRenderer::StandardOutputColumns()
{
    const int measured = TerminalColumns(STDOUT_FILENO);
    if (measured <= 0)
        return 0;
    if (const char* given = std::getenv("COLUMNS"); given != nullptr) {
        int columns = 0;
        const char* end = given + std::strlen(given);
        const auto [stop, error] = std::from_chars(given, end, columns);
        if (error == std::errc() && stop == end && columns > 0)
            return static_cast<std::size_t>(columns);
    }
    return static_cast<std::size_t>(measured);
}
