#include "MemoryFilterModel.h"

#include "prompts/MemoryListModel.h"

#include <QDateTime>

namespace korva {

MemoryFilterModel::MemoryFilterModel(QAbstractItemModel *notes, QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(notes);
    setDynamicSortFilter(true);
    sort(0);
}

void MemoryFilterModel::setOnlyEnabled(bool only)
{
    if (only == m_onlyEnabled)
        return;
    m_onlyEnabled = only;
    invalidateFilter();
}

bool MemoryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_onlyEnabled)
        return true;
    return sourceModel()
        ->index(sourceRow, 0, sourceParent)
        .data(MemoryListModel::EnabledRole)
        .toBool();
}

bool MemoryFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QDateTime a = left.data(MemoryListModel::CreatedAtRole).toDateTime();
    const QDateTime b = right.data(MemoryListModel::CreatedAtRole).toDateTime();
    if (a != b)
        return a < b;
    return left.row() < right.row();
}

} // namespace korva
