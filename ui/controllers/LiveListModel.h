#pragma once

#include <QAbstractListModel>

#include <utility>

namespace korva {

// A list model that reads straight from a list its owner keeps. The owner
// makes every change through these calls, so views follow row by row and
// nothing is copied: a change of one row's text touches that row only.
class LiveListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    template <typename Change>
    void inserting(int first, int last, Change &&change)
    {
        beginInsertRows(QModelIndex(), first, last);
        std::forward<Change>(change)();
        endInsertRows();
    }

    template <typename Change>
    void removing(int first, int last, Change &&change)
    {
        beginRemoveRows(QModelIndex(), first, last);
        std::forward<Change>(change)();
        endRemoveRows();
    }

    // For changes that replace what the model shows as a whole.
    template <typename Change>
    void resetting(Change &&change)
    {
        beginResetModel();
        std::forward<Change>(change)();
        endResetModel();
    }

    void rowChanged(int row, const QList<int> &roles = {})
    {
        const QModelIndex at = index(row);
        emit dataChanged(at, at, roles);
    }

    void allRowsChanged(const QList<int> &roles)
    {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), roles);
    }
};

} // namespace korva
