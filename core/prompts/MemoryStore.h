#pragma once

#include "prompts/ListStore.h"
#include "prompts/MemoryItem.h"
#include "prompts/StoreJsonFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class QAbstractListModel;

namespace korva {

// The memory notes in "memory.json", and the numbered block that the enabled
// ones add to every chat system prompt. Every change is saved before the
// operation returns. A store never reloads: other stores over the same
// folder see its changes only through the file, and its save replaces the
// whole file with its own list.
class MemoryStore : public ListStore
{
    Q_OBJECT
    Q_PROPERTY(QList<korva::MemoryItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)

public:
    // folder: where "memory.json" lives; nothing means the app folder.
    explicit MemoryStore(const std::optional<QString> &folder = std::nullopt,
                         QObject *parent = nullptr);

    const QList<MemoryItem> &items() const { return m_items; }
    int count() const override { return int(m_items.size()); }
    const QString &folder() const { return m_file.folder(); }

    // A list model that follows the notes row by row, owned by the store.
    QAbstractListModel *model();

    std::optional<MemoryItem> item(const QUuid &id) const;

    // Appends a non-blank note (stamping updatedAt) and returns its id;
    // nothing for a blank note, which is not stored.
    std::optional<QUuid> add(const MemoryItem &item);
    // Replaces the note with the same id in place, keeping its createdAt, or
    // appends it. A blank note is ignored, so a blank edit never deletes.
    void update(const MemoryItem &item);
    // Removes every note with this id; saves even when none had it.
    void remove(const QUuid &id);
    void setEnabled(bool enabled, const QUuid &id);
    void toggle(const QUuid &id);

    // The lines of the enabled, non-blank notes, oldest first.
    QStringList activeLines() const;
    // The numbered memory block, or "".
    QString promptBlock() const;
    // The base, a blank line and the memory block; the base alone without one.
    QString systemPrompt(const QString &basedOn) const;

signals:
    void itemsChanged();

private:
    qsizetype indexOf(const QUuid &id) const;
    void setEnabledAt(qsizetype row, bool enabled);
    void save();

    StoreJsonFile m_file;
    QList<MemoryItem> m_items;
    QAbstractListModel *m_model = nullptr;
};

} // namespace korva
