#include "host/listing/ResultTable.h"

void ResultTable::AddColumn(TableColumn column)
{
    m_columns.push_back(std::move(column));
    for (Row& row : m_rows)
        row.resize(m_columns.size());
}

void ResultTable::AddRow(Row cells)
{
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}
