#include "ProviderListModel.h"

#include "ProviderStore.h"

#include "platform/UuidText.h"

namespace korva {

ProviderListModel::ProviderListModel(ProviderStore *store, QObject *parent)
    : RecordListModel(store, [store]() -> const QList<Provider> & { return store->providers(); },
                      parent)
    , m_store(store)
{
    connect(store, &ProviderStore::currentIDChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {IsCurrentRole});
    });
}

QVariant ProviderListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Provider &channel = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return channel.name;
    case IdRole:
        return platform::uuidText(channel.id);
    case BaseURLRole:
        return channel.baseURL;
    case KindRole:
        return rawValue(channel.kind);
    case ModelRole:
        return channel.model;
    case EnabledRole:
        return channel.enabled;
    case IsCurrentRole: {
        // With no current channel at all, every channel counts as current.
        const auto current = m_store->current();
        return !current || current->id == channel.id;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ProviderListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {BaseURLRole, "baseURL"},
        {KindRole, "kind"},
        {ModelRole, "modelId"},
        {EnabledRole, "enabled"},
        {IsCurrentRole, "isCurrent"},
    };
}

} // namespace korva
