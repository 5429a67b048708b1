#include "host/listing/ResultTable.h"

void ResultTable::AddRow(Row cells)
{
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}

const std::string& ResultTable::Cell(std::size_t row, const std::string& key) const
{
    static const std::string none;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].key == key)
            return i < m_rows.at(row).size() ? m_rows[row][i] : none;
    return none;
}
