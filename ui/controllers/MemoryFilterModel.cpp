#include "MemoryFilterModel.h"

#include <QDateTime>

namespace korva {

MemoryFilterModel::MemoryFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void MemoryFilterModel::setSourceModel(QAbstractItemModel *notes)
{
    const QHash<int, QByteArray> roles = notes ? notes->roleNames() : QHash<int, QByteArray>();
    m_enabledRole = roles.key("enabled", -1);
    m_createdAtRole = roles.key("createdAt", -1);
    QSortFilterProxyModel::setSourceModel(notes);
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
    return sourceModel()->index(sourceRow, 0, sourceParent).data(m_enabledRole).toBool();
}

bool MemoryFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QDateTime a = left.data(m_createdAtRole).toDateTime();
    const QDateTime b = right.data(m_createdAtRole).toDateTime();
    if (a != b)
        return a < b;
    return left.row() < right.row();
}

} // namespace korva
