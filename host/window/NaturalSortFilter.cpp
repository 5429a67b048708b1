/*
 * Orders and filters another model's rows without changing that model. lessThan settles pinned
 * against unpinned first and compares texts only between two rows of the same kind;
 * filterAcceptsRow reads the text that SetFilterText stored.
 */
#include "host/window/NaturalSortFilter.h"

#include "host/base/NaturalOrder.h"

NaturalSortFilter::NaturalSortFilter(std::vector<int> filterColumns, int pinnedRole, QObject* parent)
    : QSortFilterProxyModel(parent), m_filterColumns(std::move(filterColumns)), m_pinnedRole(pinnedRole)
{
}

void NaturalSortFilter::SetFilterText(const QString& text)
{
    m_filter = text.trimmed();
    invalidateFilter();
}

bool NaturalSortFilter::Pinned(const QModelIndex& index) const
{
    // 0 is also Qt's display role, so without this test a row's text would be read as its pinned
    // flag.
    return m_pinnedRole != 0 && sourceModel()->data(index.siblingAtColumn(0), m_pinnedRole).toBool();
}

bool NaturalSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftPinned = Pinned(left), rightPinned = Pinned(right);
    // The view reverses the answer for a descending sort: a pinned row is first either way.
    if (leftPinned != rightPinned)
        return leftPinned == (sortOrder() == Qt::AscendingOrder);
    // The byte arrays need names: NaturalLess gets pointers into them.
    const QByteArray a = sourceModel()->data(left).toString().toUtf8();
    const QByteArray b = sourceModel()->data(right).toString().toUtf8();
    return NaturalLess({a.constData(), static_cast<std::size_t>(a.size())},
                       {b.constData(), static_cast<std::size_t>(b.size())});
}

bool NaturalSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_filter.isEmpty())
        return true;
    // One matching column is enough; with no filter columns, a filter text hides every row.
    for (int column : m_filterColumns) {
        const QString text = sourceModel()->data(sourceModel()->index(sourceRow, column, sourceParent)).toString();
        if (text.contains(m_filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
