#pragma once

#include "prompts/ListStore.h"
#include "prompts/StoreJsonFile.h"
#include "prompts/WorldbookEntry.h"
#include "prompts/WorldbookPrompt.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class QAbstractListModel;

namespace korva {

// The worldbook entries in "worldbook.json" and the block of the entries a
// scene's recent text hits. Entries are kept in injection order (by order,
// then creation time) after every add, replace or reorder; a loaded file
// keeps its own order until then. Every change is saved before the
// operation returns; the store never reloads.
class WorldbookStore : public ListStore
{
    Q_OBJECT
    Q_PROPERTY(QList<korva::WorldbookEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)

public:
    static constexpr int defaultCharBudget = WorldbookPrompt::defaultCharBudget;

    // folder: where "worldbook.json" lives; nothing means the app folder.
    explicit WorldbookStore(const std::optional<QString> &folder = std::nullopt,
                            QObject *parent = nullptr);

    const QList<WorldbookEntry> &entries() const { return m_entries; }
    int count() const override { return int(m_entries.size()); }
    const QString &folder() const { return m_file.folder(); }

    // A list model that follows the entries row by row, owned by the store.
    QAbstractListModel *model();

    std::optional<WorldbookEntry> entry(const QUuid &id) const;
    bool contains(const QUuid &id) const;
    // The entry's flag; false when no entry has the id.
    bool isEnabled(const QUuid &id) const;

    // Adds a non-blank entry and returns its id; nothing for a blank one.
    std::optional<QUuid> add(const WorldbookEntry &entry);
    // Replaces the entry with the same id, keeping its createdAt, or adds it.
    // A blank entry is ignored.
    void update(const WorldbookEntry &entry);
    // Removes every entry with this id; saves even when none had it.
    void remove(const QUuid &id);
    void setEnabled(bool enabled, const QUuid &id);
    void toggle(const QUuid &id);
    void setOrder(qint64 order, const QUuid &id);

    // The last scanDepth non-blank lines of a text, where keys are looked for.
    static QString scanWindow(const QString &text, int scanDepth);

    // The enabled entries hit by the whole text, in list order.
    QList<WorldbookEntry> match(const QString &text) const;

    // The worldbook block for a scene: the enabled entries that are forced or
    // hit by the scene's scan window, in injection order, within the
    // character budget. "" when none is taken.
    QString prompt(const QString &matching, int scanDepth, const QList<QUuid> &forced) const;

signals:
    void entriesChanged();

private:
    qsizetype indexOf(const QUuid &id) const;
    void sortEntries();
    void save();

    StoreJsonFile m_file;
    QList<WorldbookEntry> m_entries;
    // Whether m_entries is in injection order, so prompt() can skip sorting.
    bool m_inOrder = true;
    QAbstractListModel *m_model = nullptr;
};

} // namespace korva
