#include "WorldbookEntries.h"

#include "PromptRecordMaps.h"

#include "platform/UuidText.h"
#include "prompts/WorldbookStore.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace korva {

WorldbookEntries::WorldbookEntries(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_store(folder.isEmpty() ? std::make_unique<WorldbookStore>()
                               : std::make_unique<WorldbookStore>(folder))
{
    connect(m_store.get(), &WorldbookStore::entriesChanged, this,
            &WorldbookEntries::entriesChanged);
}

WorldbookEntries::~WorldbookEntries() = default;

QAbstractListModel *WorldbookEntries::entries() const
{
    return m_store->model();
}

int WorldbookEntries::count() const
{
    return m_store->count();
}

QVariantMap WorldbookEntries::newEntry() const
{
    WorldbookEntry entry;
    entry.id = QUuid::createUuid();
    entry.enabled = true;
    qint64 largest = 0;
    for (const WorldbookEntry &stored : m_store->entries())
        largest = std::max(largest, stored.order);
    entry.order = largest + 1;
    entry.createdAt = QDateTime::currentDateTimeUtc();
    entry.updatedAt = entry.createdAt;
    return worldbookEntryMap(entry);
}

bool WorldbookEntries::contains(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    return uuid && m_store->contains(*uuid);
}

QVariantMap WorldbookEntries::entry(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    const std::optional<WorldbookEntry> entry = uuid ? m_store->entry(*uuid) : std::nullopt;
    return entry ? worldbookEntryMap(*entry) : QVariantMap();
}

bool WorldbookEntries::isBlank(const QVariantMap &entry) const
{
    return worldbookEntryFromMap(entry).isBlank();
}

void WorldbookEntries::save(const QVariantMap &map)
{
    const WorldbookEntry entry = worldbookEntryFromMap(map);
    if (m_store->contains(entry.id))
        m_store->update(entry);
    else
        m_store->add(entry);
}

void WorldbookEntries::remove(const QString &id)
{
    if (const std::optional<QUuid> uuid = platform::parseUuidText(id))
        m_store->remove(*uuid);
}

void WorldbookEntries::setEnabled(const QString &id, bool enabled)
{
    if (const std::optional<QUuid> uuid = platform::parseUuidText(id))
        m_store->setEnabled(enabled, *uuid);
}

QStringList WorldbookEntries::parseKeys(const QString &text)
{
    return WorldbookEntry::parseKeys(text);
}

QString WorldbookEntries::keysText(const QStringList &keys)
{
    WorldbookEntry entry;
    entry.keys = keys;
    return entry.keysText();
}

} // namespace korva
