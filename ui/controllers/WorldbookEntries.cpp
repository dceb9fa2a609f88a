#include "WorldbookEntries.h"

#include "prompts/WorldbookStore.h"

#include <QDateTime>
#include <QUuid>

namespace korva {

WorldbookEntries::WorldbookEntries(QObject *parent)
    : ScreenStore(parent)
{ }

WorldbookStore *WorldbookEntries::store() const
{
    return static_cast<WorldbookStore *>(listStore());
}

std::unique_ptr<ListStore> WorldbookEntries::makeStore(const std::optional<QString> &folder) const
{
    return std::make_unique<WorldbookStore>(folder);
}

QAbstractListModel *WorldbookEntries::entries() const
{
    return store() ? store()->model() : nullptr;
}

WorldbookEntry WorldbookEntries::newEntry() const
{
    WorldbookEntry entry;
    entry.id = QUuid::createUuid();
    entry.enabled = true;
    entry.order = store() ? store()->nextOrder() : 1;
    entry.createdAt = QDateTime::currentDateTimeUtc();
    entry.updatedAt = entry.createdAt;
    return entry;
}

WorldbookEntry WorldbookEntries::entry(const QString &id) const
{
    return recordOf<WorldbookEntry>(id);
}

void WorldbookEntries::save(const WorldbookEntry &entry)
{
    saveRecord(entry);
}

void WorldbookEntries::setEnabled(const QString &id, bool enabled)
{
    setRecordEnabled<WorldbookEntry>(id, enabled);
}

} // namespace korva
