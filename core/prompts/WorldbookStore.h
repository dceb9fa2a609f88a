#pragma once

#include "lists/RecordStore.h"
#include "prompts/WorldbookEntry.h"
#include "prompts/WorldbookPrompt.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace korva {

// The worldbook entries in "worldbook.json" and the block of the entries a
// scene's recent text hits. Entries are kept in injection order (by order,
// then creation time) after every add, replace or reorder; a loaded file
// keeps its own order until then. Every change is handed to the store's
// saver (see RecordStore); the store never reloads. Blank entries are refused by
// add() and ignored by update().
class WorldbookStore : public RecordStore<WorldbookEntry>
{
    Q_OBJECT

public:
    static constexpr int defaultCharBudget = WorldbookPrompt::defaultCharBudget;

    // folder: where "worldbook.json" lives; nothing means the app folder.
    explicit WorldbookStore(const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);

    const QList<WorldbookEntry> &entries() const { return records(); }
    std::optional<WorldbookEntry> entry(const QUuid &id) const { return find(id); }
    // The entry's flag; false when no entry has the id.
    bool isEnabled(const QUuid &id) const;

    // The order that puts a new entry after every stored one: one more than
    // the largest, 1 for an empty worldbook.
    qint64 nextOrder() const;

    // Stamps updatedAt and moves the entry to its place; an unknown id
    // changes and saves nothing.
    void setOrder(qint64 order, const QUuid &id);

    // The last scanDepth non-blank lines of a text, where keys are looked for.
    static QString scanWindow(const QString &text, int scanDepth);

    // The enabled entries hit by the whole text, in list order.
    QList<WorldbookEntry> match(const QString &text) const;

    // The worldbook block for a scene: the enabled entries that are forced or
    // hit by the scene's scan window, in injection order, within the
    // character budget. "" when none is taken.
    QString prompt(const QString &matching, int scanDepth, const QList<QUuid> &forced) const;

protected:
    bool accepts(const WorldbookEntry &entry) const override { return !entry.isBlank(); }
};

} // namespace korva
