#pragma once

#include "lists/LiveListModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace korva {

// A store's records as a list model. The model holds the list itself, and
// its owner changes the list only through the calls below, each announced to
// views as it happens: a change of one row is never a reset.
//
// Record is a Q_GADGET with an `id`. Its properties are the roles, by name;
// an owner may add roles of its own (a selection, say).
template <typename Record>
class RecordListModel : public LiveListModel
{
public:
    using RoleValue = std::function<QVariant(const Record &)>;

    explicit RecordListModel(QObject *parent = nullptr)
        : LiveListModel(parent)
    { }

    const QList<Record> &records() const { return m_records; }

    // The role of that name; -1 for none.
    int role(QByteArrayView name) const { return roleNames().key(name.toByteArray(), -1); }

    // A role worked out from each record by `value`; returns its number.
    int addRole(const QByteArray &name, RoleValue value)
    {
        m_addedRoles.append({name, std::move(value)});
        return firstAddedRole() + int(m_addedRoles.size()) - 1;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Record &record = m_records.at(index.row());
        if (role >= firstPropertyRole && role < firstAddedRole())
            return Record::staticMetaObject.property(role - firstPropertyRole).readOnGadget(&record);
        const int added = role - firstAddedRole();
        if (added >= 0 && added < m_addedRoles.size())
            return m_addedRoles.at(added).second(record);
        return {};
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        const QMetaObject &meta = Record::staticMetaObject;
        for (int property = 0; property < meta.propertyCount(); ++property)
            names.insert(firstPropertyRole + property, meta.property(property).name());
        for (qsizetype added = 0; added < m_addedRoles.size(); ++added)
            names.insert(firstAddedRole() + int(added), m_addedRoles.at(added).first);
        return names;
    }

    qsizetype indexOf(const QUuid &id) const
    {
        const auto found = std::find_if(m_records.cbegin(), m_records.cend(),
                                        [&](const Record &record) { return record.id == id; });
        return found == m_records.cend() ? -1 : found - m_records.cbegin();
    }

    // ---- changes, each announced as it happens ----

    void insert(qsizetype row, const QList<Record> &records)
    {
        if (records.isEmpty())
            return;
        inserting(int(row), int(row + records.size() - 1), [&] {
            m_records.insert(row, records.size(), Record());
            std::copy(records.cbegin(), records.cend(), m_records.begin() + row);
        });
    }

    void replace(qsizetype row, const Record &record)
    {
        m_records[row] = record;
        rowChanged(int(row));
    }

    template <typename Change>
    void change(qsizetype row, Change &&change)
    {
        std::forward<Change>(change)(m_records[row]);
        rowChanged(int(row));
    }

    // The added role of the records with this id may read differently now.
    void announce(const QUuid &id, int role)
    {
        for (qsizetype row = 0; row < m_records.size(); ++row) {
            if (m_records.at(row).id == id)
                rowChanged(int(row), {role});
        }
    }

    // Removes every record that matches, one row at a time, last first.
    // Returns how many were removed.
    template <typename Matches>
    int removeWhere(Matches &&matches)
    {
        int removed = 0;
        for (qsizetype row = m_records.size() - 1; row >= 0; --row) {
            if (!matches(m_records.at(row)))
                continue;
            removing(int(row), int(row), [&] { m_records.removeAt(row); });
            ++removed;
        }
        return removed;
    }

    // A list from elsewhere (a file read again): views start over.
    void reset(QList<Record> records)
    {
        resetting([&] { m_records = std::move(records); });
    }

    // Sorts stably and announces the result as one move when a single row
    // changed place (the usual case after one edit), as a reorder otherwise.
    template <typename Less>
    void sort(Less &&less)
    {
        QList<int> previousRows(m_records.size());
        std::iota(previousRows.begin(), previousRows.end(), 0);
        std::stable_sort(previousRows.begin(), previousRows.end(),
                         [&](int a, int b) { return less(m_records.at(a), m_records.at(b)); });
        qsizetype first = 0;
        while (first < previousRows.size() && previousRows[first] == first)
            ++first;
        if (first == previousRows.size())
            return; // already in order
        qsizetype last = previousRows.size() - 1;
        while (previousRows[last] == last)
            --last;

        auto apply = [&] {
            QList<Record> sorted;
            sorted.reserve(m_records.size());
            for (int row : previousRows)
                sorted.append(m_records.at(row));
            m_records = std::move(sorted);
        };
        if (isSingleMove(previousRows, first, last, /*upwards=*/true))
            moving(int(last), int(first), apply);
        else if (isSingleMove(previousRows, first, last, /*upwards=*/false))
            moving(int(first), int(last), apply);
        else
            reordering(previousRows, apply);
    }

private:
    static constexpr int firstPropertyRole = Qt::UserRole + 1;

    int firstAddedRole() const { return firstPropertyRole + Record::staticMetaObject.propertyCount(); }

    // Whether rows first..last of the new order are one row moved up (from
    // last to first) or down (from first to last), the others shifted by one.
    static bool isSingleMove(const QList<int> &previousRows, qsizetype first, qsizetype last, bool upwards)
    {
        const qsizetype moved = upwards ? first : last;
        if (previousRows[moved] != (upwards ? last : first))
            return false;
        const qsizetype shift = upwards ? -1 : 1;
        for (qsizetype row = first; row <= last; ++row) {
            if (row != moved && previousRows[row] != row + shift)
                return false;
        }
        return true;
    }

    QList<Record> m_records;
    QList<std::pair<QByteArray, RoleValue>> m_addedRoles;
};

} // namespace korva
