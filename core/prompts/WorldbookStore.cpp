#include "prompts/WorldbookStore.h"

#include <QSet>

#include <algorithm>

namespace korva {

WorldbookStore::WorldbookStore(const std::optional<QString> &folder, QObject *parent)
    : RecordStore(folder, QStringLiteral("worldbook.json"), QStringLiteral("korva.worldbook"),
                  WorldbookEntry::comesBefore, parent)
{
    startWith(loadRecords().value_or(QList<WorldbookEntry>()));
}

bool WorldbookStore::isEnabled(const QUuid &id) const
{
    const std::optional<WorldbookEntry> found = entry(id);
    return found && found->enabled;
}

qint64 WorldbookStore::nextOrder() const
{
    qint64 largest = 0;
    for (const WorldbookEntry &stored : entries())
        largest = std::max(largest, stored.order);
    return largest + 1;
}

void WorldbookStore::setOrder(qint64 order, const QUuid &id)
{
    edit(
        id, [&](WorldbookEntry &entry) { entry.order = order; }, Placement::sorted);
}

QString WorldbookStore::scanWindow(const QString &text, int scanDepth)
{
    return WorldbookPrompt::scanWindow(text, scanDepth);
}

QList<WorldbookEntry> WorldbookStore::match(const QString &text) const
{
    const QString lowered = text.toLower();
    QList<WorldbookEntry> hits;
    for (const WorldbookEntry &entry : entries()) {
        if (entry.enabled && entry.matchesLowerCased(lowered))
            hits.append(entry);
    }
    return hits;
}

QString WorldbookStore::prompt(const QString &matching, int scanDepth, const QList<QUuid> &forced) const
{
    const QString window = scanWindow(matching, scanDepth).toLower();
    const QSet<QUuid> forcedIds(forced.cbegin(), forced.cend());
    QSet<QUuid> keptIds;
    QList<WorldbookEntry> kept;
    for (const WorldbookEntry &entry : entries()) {
        if (!entry.enabled || keptIds.contains(entry.id))
            continue;
        if (forcedIds.contains(entry.id) || entry.matchesLowerCased(window)) {
            keptIds.insert(entry.id);
            kept.append(entry);
        }
    }
    if (!inOrder())
        std::stable_sort(kept.begin(), kept.end(), WorldbookEntry::comesBefore);
    return WorldbookPrompt::block(WorldbookPrompt::fitBudget(kept));
}

} // namespace korva
