#pragma once

#include "lists/RecordStore.h"
#include "prompts/MemoryItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace korva {

// The memory notes in "memory.json", in stored order, and the numbered block
// that the enabled ones add to every chat system prompt. Every change is
// handed to the store's saver (see RecordStore). A store never reloads: other stores
// over the same folder see its changes only through the file, and its save
// replaces the whole file with its own list. Blank notes are refused by
// add() and ignored by update().
class MemoryStore : public RecordStore<MemoryItem>
{
    Q_OBJECT

public:
    // folder: where "memory.json" lives; nothing means the app folder.
    explicit MemoryStore(const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);

    const QList<MemoryItem> &items() const { return records(); }
    std::optional<MemoryItem> item(const QUuid &id) const { return find(id); }

    // The lines of the enabled, non-blank notes, oldest first.
    QStringList activeLines() const;
    // The numbered memory block, or "".
    QString promptBlock() const;
    // The base, a blank line and the memory block; the base alone without one.
    QString systemPrompt(const QString &basedOn) const;

protected:
    bool accepts(const MemoryItem &item) const override { return !item.isBlank(); }
};

} // namespace korva
