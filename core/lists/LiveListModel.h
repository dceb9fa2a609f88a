#pragma once

#include <QAbstractListModel>
#include <QList>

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

    // One row leaves `from` and ends up at row `to` of the changed list.
    template <typename Change>
    void moving(int from, int to, Change &&change)
    {
        if (from == to) {
            std::forward<Change>(change)();
            return;
        }
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        std::forward<Change>(change)();
        endMoveRows();
    }

    // A new order of the same rows: new row i holds what was at
    // previousRows[i]. Views keep their place on each row.
    template <typename Change>
    void reordering(const QList<int> &previousRows, Change &&change)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> newRowOf(previousRows.size());
        for (int row = 0; row < previousRows.size(); ++row)
            newRowOf[previousRows[row]] = row;
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &at : before)
            after.append(index(newRowOf.value(at.row(), at.row()), at.column()));
        std::forward<Change>(change)();
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
