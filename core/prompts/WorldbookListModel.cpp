#include "prompts/WorldbookListModel.h"

#include "platform/UuidText.h"
#include "prompts/WorldbookStore.h"

namespace korva {

WorldbookListModel::WorldbookListModel(WorldbookStore *store, QObject *parent)
    : RecordListModel(
          store, [store]() -> const QList<WorldbookEntry> & { return store->entries(); }, parent)
{
}

QVariant WorldbookListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WorldbookEntry &entry = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title();
    case IdRole:
        return platform::uuidText(entry.id);
    case KeysRole:
        return entry.keys;
    case KeysTextRole:
        return entry.keysText();
    case ContentRole:
        return entry.content;
    case EnabledRole:
        return entry.enabled;
    case OrderRole:
        return entry.order;
    case IsAlwaysRole:
        return entry.isAlways();
    case CreatedAtRole:
        return entry.createdAt;
    case UpdatedAtRole:
        return entry.updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> WorldbookListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {KeysRole, "keys"},
        {KeysTextRole, "keysText"},
        {TitleRole, "title"},
        {ContentRole, "content"},
        {EnabledRole, "enabled"},
        {OrderRole, "order"},
        {IsAlwaysRole, "isAlways"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
    };
}

} // namespace korva
