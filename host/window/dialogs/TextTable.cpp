#include "host/window/dialogs/TextTable.h"

#include <QHeaderView>

TextTable::TextTable(const char* objectName, const QStringList& headings, QWidget* parent)
    : QTableWidget(0, static_cast<int>(headings.size()), parent)
{
    setObjectName(objectName);
    setHorizontalHeaderLabels(headings);
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
}

void TextTable::ShowRows(const std::vector<std::vector<std::string>>& rows)
{
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            setItem(row, column, new QTableWidgetItem(QString::fromStdString(rows[row][column])));
    resizeColumnsToContents();
}
