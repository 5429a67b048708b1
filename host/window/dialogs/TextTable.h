#pragma once
// A read-only table of texts under its headings, its columns fitted to their contents.
#include <QTableWidget>

#include <string>
#include <vector>

class TextTable : public QTableWidget {
public:
    TextTable(const char* objectName, const QStringList& headings, QWidget* parent);

    // Each row gives a text a column.
    void ShowRows(const std::vector<std::vector<std::string>>& rows);
};
