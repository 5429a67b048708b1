#pragma once
// Sorts a table by any column, texts in natural order (room-2 before room-10), and keeps the
// rows whose pinned role is true first either way; shows only the rows in which one of the
// filter's columns holds the filter text, in any case.
#include <QSortFilterProxyModel>

#include <vector>

class NaturalSortFilter : public QSortFilterProxyModel {
public:
    // pinnedRole: 0 for a table without pinned rows.
    NaturalSortFilter(std::vector<int> filterColumns, int pinnedRole, QObject* parent = nullptr);

    void SetFilterText(const QString& text);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool Pinned(const QModelIndex& index) const;

    std::vector<int> m_filterColumns;
    int m_pinnedRole;
    QString m_filter;
};
