#pragma once

#include "AppModel.h"

#include "lists/RecordStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace korva {

// A screen's own store of records, opened on its app model's folder when the
// model is given (or on a folder its owner names), as QML works with it:
// records as values, ids as text. Without a store every call does nothing.
class ScreenStore : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    ~ScreenStore() override;

    AppModel *model() const { return m_model; }
    // Opens the store on the model's folder.
    void setModel(AppModel *model);
    // Opens the store on a folder; "" means the app folder.
    void open(const QString &folder);

    int count() const;

    Q_INVOKABLE bool contains(const QString &id) const;
    // Removes the record; undoRemove() puts it back until the next removal.
    Q_INVOKABLE void remove(const QString &id);
    // Puts the last removed record back at its row and saves; false when
    // there is nothing to put back.
    Q_INVOKABLE bool undoRemove();

signals:
    // A store was opened: everything the screen shows may differ.
    void modelChanged();
    // The records changed and are saved.
    void changed();

protected:
    explicit ScreenStore(QObject *parent);

    // The store over a folder; nothing means the app folder.
    virtual std::unique_ptr<ListStore> makeStore(const std::optional<QString> &folder) const = 0;
    // After a store was opened, before modelChanged.
    virtual void opened() { }

    ListStore *listStore() const { return m_store.get(); }
    // The id named by the text, when there is a store to ask.
    std::optional<QUuid> idOf(const QString &text) const;

    // For the typed calls of a store of Records.
    template <typename Record>
    RecordStore<Record> *recordStore() const
    {
        return static_cast<RecordStore<Record> *>(m_store.get());
    }
    // The stored record; a record without id for an unknown one.
    template <typename Record>
    Record recordOf(const QString &id) const
    {
        const std::optional<QUuid> uuid = idOf(id);
        return uuid ? recordStore<Record>()->find(*uuid).value_or(Record()) : Record();
    }
    // Replaces the record with its id or adds it (see RecordStore::update).
    template <typename Record>
    void saveRecord(const Record &record)
    {
        if (m_store)
            recordStore<Record>()->update(record);
    }
    template <typename Record>
    void setRecordEnabled(const QString &id, bool enabled)
    {
        if (const std::optional<QUuid> uuid = idOf(id))
            recordStore<Record>()->setEnabled(enabled, *uuid);
    }

private:
    QPointer<AppModel> m_model;
    std::unique_ptr<ListStore> m_store;
    // Bound to m_store: dropped whenever another store is opened.
    std::function<void()> m_undo;
};

} // namespace korva
