#pragma once
// A command's listing as data: its columns, each with the heading the text table shows and the
// key CSV and JSON use, and its rows of cells. TableRenderer prints it; the window shows the
// same rows in its own tables.
#include <cstddef>
#include <string>
#include <vector>

struct TableColumn {
    std::string heading;          // the text table's heading: "NAME"
    std::string key;              // the CSV header's field and the JSON key: "name"
    std::size_t minimumWidth = 0; // the text table pads the column to at least this many bytes
    // On a terminal too narrow for the table, the column may give up width, its cells cut with
    // "…" (names, pages, problems: texts that stay recognisable by their start).
    bool shrinks = false;
};

class ResultTable {
public:
    using Row = std::vector<std::string>;

    explicit ResultTable(std::vector<TableColumn> columns) : m_columns(std::move(columns)) {}

    // Appends a column to every row to come; a row added before it has an empty cell there.
    void AddColumn(TableColumn column);
    // Appends a row: a cell a column, in the columns' order; missing cells are empty.
    void AddRow(Row cells);

    const std::vector<TableColumn>& Columns() const { return m_columns; }
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::vector<TableColumn> m_columns;
    std::vector<Row> m_rows;
};
