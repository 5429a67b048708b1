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
constexpr std::size_t kGap = 2; // blanks between two columns

// How wide a cell is: in bytes where no terminal shows it (the listing's bytes stay as they
// always were), in characters on a terminal (where the eye aligns the columns).
std::size_t WidthOf(const std::string& text, const TextLayout& layout)
{
    return layout.columns == 0 ? text.size() : DisplayWidth(text);
}

std::vector<std::size_t> WidthsOf(const ResultTable& table, const TextLayout& layout)
{
    std::vector<std::size_t> widths;
    for (const TableColumn& column : table.Columns())
        widths.push_back(std::max(column.minimumWidth, WidthOf(column.heading, layout)));
    for (const ResultTable::Row& row : table.Rows())
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], WidthOf(row[i], layout));
    return widths;
}

std::size_t LineWidth(const std::vector<std::size_t>& widths, const TextLayout& layout)
{
    std::size_t total = layout.indent;
    for (const std::size_t width : widths)
        total += width;
    return total + (widths.empty() ? 0 : kGap * (widths.size() - 1));
}

// A column that shrinks keeps at least this many characters (or its heading's, when wider), so
// that a name stays recognisable; past that the line is cut instead.
constexpr std::size_t kShrinkFloor = 16;

// On a terminal narrower than the table, the widest column that may shrink gives up a column
// at a time, none below its floor, until the table fits or none can give more.
void ShrinkToFit(const ResultTable& table, const TextLayout& layout, std::vector<std::size_t>& widths)
{
    if (layout.columns == 0)
        return;
    for (std::size_t total = LineWidth(widths, layout); total > layout.columns; --total) {
        std::size_t widest = widths.size();
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const TableColumn& column = table.Columns()[i];
            const std::size_t floor = std::max(kShrinkFloor, DisplayWidth(column.heading));
            if (column.shrinks && widths[i] > floor && (widest == widths.size() || widths[i] > widths[widest]))
                widest = i;
        }
        if (widest == widths.size())
            return;
        --widths[widest];
    }
}

std::string TextLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                     const TextLayout& layout)
{
    std::string line(layout.indent, ' ');
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string cell = layout.columns == 0 ? cells[i] : FittedTo(cells[i], widths[i]);
        line += cell;
        if (i + 1 < cells.size())
            line += std::string(widths[i] - std::min(widths[i], WidthOf(cell, layout)) + kGap, ' ');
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
    std::vector<std::size_t> widths = WidthsOf(table, layout);
    ShrinkToFit(table, layout, widths);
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
