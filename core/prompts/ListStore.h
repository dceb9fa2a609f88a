#pragma once

#include <QList>
#include <QObject>

#include <algorithm>
#include <numeric>

namespace korva {

// Base of the stores that publish one list. Besides a store's own "changed"
// signal, every step the list takes is announced at row level, right after
// the step, so that a list model can follow it row by row (see
// RecordListModel) instead of resetting.
class ListStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QObject::QObject;

    virtual int count() const = 0;

signals:
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void rowMoved(int from, int to);
    // The list was reordered as a whole: new row i holds what was at
    // previousRows[i].
    void rowsReordered(const QList<int> &previousRows);
    void rowsReset();
    void countChanged();

protected:
    // Removes every element that matches, one row at a time, last first.
    // Returns how many were removed.
    template <typename T, typename Matches>
    int removeRowsWhere(QList<T> &list, Matches matches)
    {
        int removed = 0;
        for (qsizetype row = list.size() - 1; row >= 0; --row) {
            if (!matches(list.at(row)))
                continue;
            list.removeAt(row);
            ++removed;
            emit rowRemoved(int(row));
        }
        if (removed > 0)
            emit countChanged();
        return removed;
    }

    // Sorts stably and announces the result as one move when a single row
    // changed place (the usual case after one edit), as a reorder otherwise.
    template <typename T, typename Less>
    void sortRows(QList<T> &list, Less less)
    {
        QList<int> previousRows(list.size());
        std::iota(previousRows.begin(), previousRows.end(), 0);
        std::stable_sort(previousRows.begin(), previousRows.end(),
                         [&](int a, int b) { return less(list.at(a), list.at(b)); });

        qsizetype first = 0;
        while (first < previousRows.size() && previousRows[first] == first)
            ++first;
        if (first == previousRows.size())
            return; // already in order
        qsizetype last = previousRows.size() - 1;
        while (previousRows[last] == last)
            --last;

        QList<T> sorted;
        sorted.reserve(list.size());
        for (int row : previousRows)
            sorted.append(list.at(row));
        list = std::move(sorted);

        if (isSingleMove(previousRows, first, last, /*upwards=*/true))
            emit rowMoved(int(last), int(first));
        else if (isSingleMove(previousRows, first, last, /*upwards=*/false))
            emit rowMoved(int(first), int(last));
        else
            emit rowsReordered(previousRows);
    }

private:
    // Whether rows first..last of the new order are one row moved up (from
    // last to first) or down (from first to last), the others shifted by one.
    static bool isSingleMove(const QList<int> &previousRows, qsizetype first, qsizetype last,
                             bool upwards)
    {
        if (upwards) {
            if (previousRows[first] != last)
                return false;
            for (qsizetype row = first + 1; row <= last; ++row) {
                if (previousRows[row] != row - 1)
                    return false;
            }
            return true;
        }
        if (previousRows[last] != first)
            return false;
        for (qsizetype row = first; row < last; ++row) {
            if (previousRows[row] != row + 1)
                return false;
        }
        return true;
    }
};

} // namespace korva
