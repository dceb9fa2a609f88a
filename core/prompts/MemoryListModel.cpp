#include "prompts/MemoryListModel.h"

#include "platform/UuidText.h"
#include "prompts/MemoryStore.h"

namespace korva {

MemoryListModel::MemoryListModel(MemoryStore *store, QObject *parent)
    : RecordListModel(store, [store]() -> const QList<MemoryItem> & { return store->items(); },
                      parent)
{
}

QVariant MemoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MemoryItem &item = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case IdRole:
        return platform::uuidText(item.id);
    case ContentRole:
        return item.content;
    case EnabledRole:
        return item.enabled;
    case KindRole:
        return rawValue(item.kind);
    case KindLabelRole:
        return label(item.kind);
    case SourceRole:
        return item.source;
    case CreatedAtRole:
        return item.createdAt;
    case UpdatedAtRole:
        return item.updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemoryListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {TitleRole, "title"},
        {ContentRole, "content"},
        {EnabledRole, "enabled"},
        {KindRole, "kind"},
        {KindLabelRole, "kindLabel"},
        {SourceRole, "source"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
    };
}

} // namespace korva
