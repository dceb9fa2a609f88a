#pragma once

#include "ScreenStore.h"

#include "prompts/WorldbookEntry.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korva {

class WorldbookStore;

// A screen's own worldbook store as QML works with it: the entries as a list
// model and as values for the entry editor.
class WorldbookEntries : public korva::ScreenStore
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tavern stage")

    Q_PROPERTY(QAbstractListModel *entries READ entries NOTIFY modelChanged)

public:
    explicit WorldbookEntries(QObject *parent = nullptr);

    WorldbookStore *store() const;
    QAbstractListModel *entries() const;

    // A fresh entry: no keys, no content, enabled, ordered after every stored
    // entry (1 in an empty worldbook), both times now; not stored.
    Q_INVOKABLE korva::WorldbookEntry newEntry() const;
    // The stored entry; an entry without id for an unknown one.
    Q_INVOKABLE korva::WorldbookEntry entry(const QString &id) const;
    // Replaces the entry with its id or adds it; blank entries are ignored.
    Q_INVOKABLE void save(const korva::WorldbookEntry &entry);
    Q_INVOKABLE void setEnabled(const QString &id, bool enabled);

protected:
    std::unique_ptr<ListStore> makeStore(const std::optional<QString> &folder) const override;
};

} // namespace korva
