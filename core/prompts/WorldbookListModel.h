#pragma once

#include "prompts/RecordListModel.h"
#include "prompts/WorldbookEntry.h"

namespace korva {

class WorldbookStore;

// The entries of a WorldbookStore as a list model, in the store's order.
class WorldbookListModel : public RecordListModel<WorldbookEntry>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KeysRole,
        KeysTextRole,
        TitleRole,
        ContentRole,
        EnabledRole,
        OrderRole,
        IsAlwaysRole,
        CreatedAtRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    explicit WorldbookListModel(WorldbookStore *store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace korva
