#pragma once

#include "prompts/ListStore.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>
#include <utility>

namespace korva {

// A list model over a ListStore's list. It keeps its own copy of the rows and
// replays the store's row-level signals on it, so views get inserts, removals,
// moves and changes of single rows, and always see a consistent model while
// a change is announced. Subclasses provide data() and roleNames().
template <typename Record>
class RecordListModel : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Record> &rows() const { return m_rows; }

protected:
    using Source = std::function<const QList<Record> &()>;

    RecordListModel(ListStore *store, Source source, QObject *parent)
        : QAbstractListModel(parent)
        , m_source(std::move(source))
        , m_rows(m_source())
    {
        connect(store, &ListStore::rowInserted, this, [this](int row) {
            beginInsertRows(QModelIndex(), row, row);
            m_rows.insert(row, m_source().at(row));
            endInsertRows();
        });
        connect(store, &ListStore::rowRemoved, this, [this](int row) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        });
        connect(store, &ListStore::rowChanged, this, [this](int row) {
            m_rows[row] = m_source().at(row);
            emit dataChanged(index(row), index(row));
        });
        connect(store, &ListStore::rowMoved, this, [this](int from, int to) {
            if (from == to)
                return;
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
            m_rows.move(from, to);
            endMoveRows();
        });
        connect(store, &ListStore::rowsReordered, this, [this](const QList<int> &previousRows) {
            reorder(previousRows);
        });
        connect(store, &ListStore::rowsReset, this, [this] {
            beginResetModel();
            m_rows = m_source();
            endResetModel();
        });
    }

private:
    void reorder(const QList<int> &previousRows)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> newRowOf(previousRows.size());
        for (int row = 0; row < previousRows.size(); ++row)
            newRowOf[previousRows[row]] = row;
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(this->index(newRowOf.value(index.row(), index.row()), index.column()));
        changePersistentIndexList(before, after);
        m_rows = m_source();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    Source m_source;
    QList<Record> m_rows;
};

} // namespace korva
