#include "prompts/WorldbookStore.h"

#include "prompts/WorldbookJson.h"
#include "prompts/WorldbookListModel.h"

#include <QSet>

#include <algorithm>

namespace korva {

WorldbookStore::WorldbookStore(const std::optional<QString> &folder, QObject *parent)
    : ListStore(parent)
    , m_file(folder, QStringLiteral("worldbook.json"), QStringLiteral("korva.worldbook"))
{
    m_entries = m_file.load(worldbookEntriesFromJson).value_or(QList<WorldbookEntry>());
    m_inOrder = std::is_sorted(m_entries.cbegin(), m_entries.cend(), WorldbookEntry::comesBefore);
}

QAbstractListModel *WorldbookStore::model()
{
    if (!m_model)
        m_model = new WorldbookListModel(this, this);
    return m_model;
}

std::optional<WorldbookEntry> WorldbookStore::entry(const QUuid &id) const
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return std::nullopt;
    return m_entries.at(row);
}

bool WorldbookStore::contains(const QUuid &id) const
{
    return indexOf(id) >= 0;
}

bool WorldbookStore::isEnabled(const QUuid &id) const
{
    const qsizetype row = indexOf(id);
    return row >= 0 && m_entries.at(row).enabled;
}

std::optional<QUuid> WorldbookStore::add(const WorldbookEntry &entry)
{
    if (entry.isBlank())
        return std::nullopt;
    WorldbookEntry stored = entry;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    m_entries.append(stored);
    emit rowInserted(int(m_entries.size() - 1));
    emit countChanged();
    sortEntries();
    save();
    emit entriesChanged();
    return stored.id;
}

void WorldbookStore::update(const WorldbookEntry &entry)
{
    if (entry.isBlank())
        return;
    WorldbookEntry stored = entry;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    const qsizetype row = indexOf(entry.id);
    if (row < 0) {
        m_entries.append(stored);
        emit rowInserted(int(m_entries.size() - 1));
        emit countChanged();
    } else {
        stored.createdAt = m_entries.at(row).createdAt;
        m_entries[row] = stored;
        emit rowChanged(int(row));
    }
    sortEntries();
    save();
    emit entriesChanged();
}

void WorldbookStore::remove(const QUuid &id)
{
    const int removed =
        removeRowsWhere(m_entries, [&](const WorldbookEntry &entry) { return entry.id == id; });
    save();
    if (removed > 0)
        emit entriesChanged();
}

void WorldbookStore::setEnabled(bool enabled, const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    m_entries[row].enabled = enabled;
    m_entries[row].updatedAt = QDateTime::currentDateTimeUtc();
    emit rowChanged(int(row));
    save();
    emit entriesChanged();
}

void WorldbookStore::toggle(const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row >= 0)
        setEnabled(!m_entries.at(row).enabled, id);
}

void WorldbookStore::setOrder(qint64 order, const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    m_entries[row].order = order;
    m_entries[row].updatedAt = QDateTime::currentDateTimeUtc();
    emit rowChanged(int(row));
    sortEntries();
    save();
    emit entriesChanged();
}

QString WorldbookStore::scanWindow(const QString &text, int scanDepth)
{
    return WorldbookPrompt::scanWindow(text, scanDepth);
}

QList<WorldbookEntry> WorldbookStore::match(const QString &text) const
{
    const QString lowered = text.toLower();
    QList<WorldbookEntry> hits;
    for (const WorldbookEntry &entry : m_entries) {
        if (entry.enabled && entry.matchesLowerCased(lowered))
            hits.append(entry);
    }
    return hits;
}

QString WorldbookStore::prompt(const QString &matching, int scanDepth,
                               const QList<QUuid> &forced) const
{
    const QString window = scanWindow(matching, scanDepth).toLower();
    const QSet<QUuid> forcedIds(forced.cbegin(), forced.cend());
    QSet<QUuid> keptIds;
    QList<WorldbookEntry> kept;
    for (const WorldbookEntry &entry : m_entries) {
        if (!entry.enabled || keptIds.contains(entry.id))
            continue;
        if (forcedIds.contains(entry.id) || entry.matchesLowerCased(window)) {
            keptIds.insert(entry.id);
            kept.append(entry);
        }
    }
    if (!m_inOrder)
        std::stable_sort(kept.begin(), kept.end(), WorldbookEntry::comesBefore);
    return WorldbookPrompt::block(WorldbookPrompt::fitBudget(kept));
}

qsizetype WorldbookStore::indexOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return row;
    }
    return -1;
}

void WorldbookStore::sortEntries()
{
    sortRows(m_entries, WorldbookEntry::comesBefore);
    m_inOrder = true;
}

void WorldbookStore::save()
{
    m_file.save([entries = m_entries] { return worldbookEntriesToJson(entries); });
}

} // namespace korva
