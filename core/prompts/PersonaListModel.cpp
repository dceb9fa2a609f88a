#include "prompts/PersonaListModel.h"

#include "platform/UuidText.h"
#include "prompts/PersonaStore.h"

namespace korva {

PersonaListModel::PersonaListModel(PersonaStore *store, QObject *parent)
    : RecordListModel(store, [store]() -> const QList<PersonaCard> & { return store->cards(); },
                      parent)
    , m_store(store)
    , m_selectedID(store->selectedID())
{
    connect(store, &PersonaStore::selectedIDChanged, this, &PersonaListModel::followSelection);
}

QVariant PersonaListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PersonaCard &card = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        return card.displayName();
    case IdRole:
        return platform::uuidText(card.id);
    case NameRole:
        return card.name;
    case SceneRole:
        return card.scene;
    case FilledSectionCountRole:
        return card.filledSectionCount();
    case SelectedRole:
        return m_selectedID == card.id;
    case CreatedAtRole:
        return card.createdAt;
    case UpdatedAtRole:
        return card.updatedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> PersonaListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {DisplayNameRole, "displayName"},
        {SceneRole, "scene"},
        {FilledSectionCountRole, "filledSectionCount"},
        {SelectedRole, "selected"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
    };
}

void PersonaListModel::followSelection()
{
    const std::optional<QUuid> previous = m_selectedID;
    m_selectedID = m_store->selectedID();
    announceSelected(previous);
    announceSelected(m_selectedID);
}

void PersonaListModel::announceSelected(const std::optional<QUuid> &id)
{
    if (!id)
        return;
    for (int row = 0; row < rowCount(); ++row) {
        if (rows().at(row).id == *id)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

} // namespace korva
