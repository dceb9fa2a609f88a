#pragma once

#include "prompts/PersonaCard.h"
#include "prompts/RecordListModel.h"

#include <QUuid>

#include <optional>

namespace korva {

class PersonaStore;

// The cards of a PersonaStore as a list model, in stored order. A change of
// selection updates the "selected" role of the two rows concerned.
class PersonaListModel : public RecordListModel<PersonaCard>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        DisplayNameRole,
        SceneRole,
        FilledSectionCountRole,
        SelectedRole,
        CreatedAtRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    explicit PersonaListModel(PersonaStore *store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void followSelection();
    void announceSelected(const std::optional<QUuid> &id);

    PersonaStore *m_store;
    std::optional<QUuid> m_selectedID;
};

} // namespace korva
