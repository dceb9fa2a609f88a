#pragma once

#include "lists/ListStore.h"
#include "lists/RecordJson.h"
#include "lists/RecordListModel.h"
#include "lists/StoreJsonFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <optional>

namespace korva {

// A store of one list of records in one JSON file of its folder. Record is a
// Q_GADGET with an `id` and a jsonFields() table; a store that edits its
// records through add / update / edit also needs `createdAt` and
// `updatedAt`. The list lives in the store's list model and every change is
// announced there row by row; `changed` follows once the change is handed
// to the store's saver.
//
// Every save goes through save(): it takes a snapshot of the store on the
// calling thread (the records are implicitly shared, so that is cheap) and
// hands it to the saver, which writes it on its own thread and reports with
// `saved` / `saveFailed`; a load, or destroying the store, waits for it. A store may keep its
// records in an order (`comesBefore`): the list is sorted into it whenever
// a record is added, replaced or edited with Placement::sorted; a file
// loaded out of order keeps its own order until then.
template <typename Record>
class RecordStore : public ListStore
{
public:
    using Less = bool (*)(const Record &, const Record &);

    const QList<Record> &records() const { return m_model->records(); }
    int count() const override { return int(records().size()); }
    const QString &folder() const { return m_file.folder(); }

    // Blocks until every change so far is written (or has failed).
    void waitForSaves() const { m_file.waitForSaves(); }

    // A list model that holds the records, owned by the store.
    QAbstractListModel *model() const { return m_model; }

    qsizetype indexOf(const QUuid &id) const override { return m_model->indexOf(id); }

    std::optional<Record> find(const QUuid &id) const
    {
        const qsizetype row = indexOf(id);
        if (row < 0)
            return std::nullopt;
        return records().at(row);
    }

    // Adds a record the store accepts, stamping updatedAt (createdAt stays
    // what the caller gave), and returns its id; nothing for a refused one.
    std::optional<QUuid> add(const Record &record)
    {
        if (!accepts(record))
            return std::nullopt;
        const Record stored = stamped(record);
        insertInOrder({stored});
        afterStoring(stored.id);
        commit();
        return stored.id;
    }

    // Adds every accepted record with one save (an import).
    void addAll(const QList<Record> &records)
    {
        QList<Record> stored;
        for (const Record &record : records) {
            if (accepts(record))
                stored.append(stamped(record));
        }
        if (stored.isEmpty())
            return;
        insertInOrder(stored);
        for (const Record &record : stored)
            afterStoring(record.id);
        commit();
    }

    // Replaces the first record with the same id in place, keeping its
    // createdAt, or adds the record. A refused record is ignored, so a blank
    // edit never deletes.
    void update(const Record &record)
    {
        if (!accepts(record))
            return;
        Record stored = stamped(record);
        const qsizetype row = indexOf(record.id);
        if (row < 0) {
            insertInOrder({stored});
        } else {
            stored.createdAt = records().at(row).createdAt;
            m_model->replace(row, stored);
            keepOrder();
        }
        afterStoring(stored.id);
        commit();
    }

    // Removes every record with this id; saves even when none had it.
    void remove(const QUuid &id) override
    {
        const int removed = m_model->removeWhere([&](const Record &record) { return record.id == id; });
        afterRemoving(id);
        commit(removed > 0);
    }

    std::function<void()> removeForUndo(const QUuid &id) override
    {
        const qsizetype row = indexOf(id);
        if (row < 0) {
            remove(id);
            return {};
        }
        const Record removed = records().at(row);
        remove(id);
        return [this, removed, row] { restore(removed, row); };
    }

    // Puts a removed record back as it was, at its old row (or at the end
    // when the list has become shorter since).
    void restore(const Record &record, qsizetype row)
    {
        m_model->insert(std::clamp<qsizetype>(row, 0, count()), {record});
        keepOrder();
        afterStoring(record.id);
        commit();
    }

    // For records with an `enabled` flag. Both stamp updatedAt; unknown ids
    // change and save nothing.
    void setEnabled(bool enabled, const QUuid &id)
    {
        edit(id, [&](Record &record) { record.enabled = enabled; });
    }
    void toggle(const QUuid &id)
    {
        edit(id, [](Record &record) { record.enabled = !record.enabled; });
    }

protected:
    RecordStore(const std::optional<QString> &folder, const QString &fileName, const QString &writerLabel,
                Less comesBefore, QObject *parent)
        : ListStore(parent)
        , m_file(folder, fileName, writerLabel)
        , m_model(new RecordListModel<Record>(this))
        , m_comesBefore(comesBefore)
    {
        connect(&m_file.saver(), &platform::Saver::saved, this, &ListStore::saved);
        connect(&m_file.saver(), &platform::Saver::failed, this, &ListStore::saveFailed);
    }

    RecordListModel<Record> &rows() { return *m_model; }

    // Whether the records are in the store's order (always, without one).
    bool inOrder() const { return m_inOrder; }

    // The file as it is now: missing, unreadable or damaged give nothing.
    template <typename Decode>
    auto loadFile(Decode decode) const
    {
        return m_file.load(decode);
    }
    std::optional<QList<Record>> loadRecords() const { return loadFile(recordsFromJson<Record>); }

    // The records the store starts with (read from the file).
    void startWith(QList<Record> records)
    {
        replaceAll(std::move(records));
        m_announcedCount = count();
    }

    // A whole new list (the file read again, or emptied): views start over.
    // Observers hear of it with announce() or commit().
    void replaceAll(QList<Record> records)
    {
        m_inOrder = !m_comesBefore || std::is_sorted(records.cbegin(), records.cend(), m_comesBefore);
        m_model->reset(std::move(records));
    }

    // Inserts the records at their place in the store's order, or at the end.
    void insertInOrder(const QList<Record> &stored)
    {
        if (m_comesBefore && m_inOrder && stored.size() == 1) {
            const auto at
                = std::upper_bound(records().cbegin(), records().cend(), stored.first(), m_comesBefore);
            m_model->insert(at - records().cbegin(), stored);
            return;
        }
        m_model->insert(count(), stored);
        keepOrder();
    }

    enum class Placement {
        stays,
        sorted
    };

    // Changes the first record with the id, stamps it and saves; with
    // Placement::sorted the change may move it in the store's order. False,
    // and nothing saved, when no record has the id.
    template <typename Change>
    bool edit(const QUuid &id, Change &&change, Placement placement = Placement::stays)
    {
        const qsizetype row = indexOf(id);
        if (row < 0)
            return false;
        m_model->change(row, [&](Record &record) {
            change(record);
            record.updatedAt = QDateTime::currentDateTimeUtc();
        });
        if (placement == Placement::sorted)
            keepOrder();
        commit();
        return true;
    }

    // The one way a store's file is written.
    void save() { m_file.save(snapshot()); }

    // The file's whole content as of now. The job owns what it needs, so it
    // may run after the store has changed again.
    virtual std::function<QByteArray()> snapshot() const
    {
        return [records = records()] { return recordsToJson(records); };
    }

    // Saves, then tells observers; `listChanged` false when nothing changed.
    void commit(bool listChanged = true)
    {
        save();
        announce(listChanged);
    }

    void announce(bool listChanged = true)
    {
        if (count() != m_announcedCount) {
            m_announcedCount = count();
            emit countChanged();
        }
        if (listChanged)
            emit changed();
    }

    // Whether add and update take the record; all by default.
    virtual bool accepts(const Record &) const { return true; }
    // After a record was added, replaced or put back, before the save.
    virtual void afterStoring(const QUuid &) { }
    // After the records with this id were removed, before the save.
    virtual void afterRemoving(const QUuid &) { }

private:
    static Record stamped(const Record &record)
    {
        Record stored = record;
        stored.updatedAt = QDateTime::currentDateTimeUtc();
        return stored;
    }

    void keepOrder()
    {
        if (!m_comesBefore)
            return;
        m_model->sort(m_comesBefore);
        m_inOrder = true;
    }

    StoreJsonFile m_file;
    RecordListModel<Record> *m_model;
    Less m_comesBefore;
    bool m_inOrder = true;
    int m_announcedCount = 0;
};

} // namespace korva
