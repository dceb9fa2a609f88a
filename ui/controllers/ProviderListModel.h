#pragma once

#include "prompts/RecordListModel.h"
#include "records/Provider.h"

namespace korva {

class ProviderStore;

// The channels of a ProviderStore as a list model, in stored order.
class ProviderListModel : public RecordListModel<Provider>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        BaseURLRole,
        KindRole,
        ModelRole, // "modelId": QML delegates reserve "model"
        EnabledRole,
        IsCurrentRole,
    };
    Q_ENUM(Role)

    explicit ProviderListModel(ProviderStore *store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    ProviderStore *m_store;
};

} // namespace korva
