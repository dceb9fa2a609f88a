#pragma once

#include "prompts/RecordListModel.h"
#include "usage/UsageRecord.h"

namespace korva {

class UsageStore;

// The records of a UsageStore as a list model, oldest first.
class UsageRecordListModel : public RecordListModel<UsageRecord>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SessionIdRole,
        ModelRole,
        ProviderNameRole,
        PromptTokensRole,
        CompletionTokensRole,
        TotalTokensRole,
        CreatedAtRole,
    };
    Q_ENUM(Role)

    explicit UsageRecordListModel(UsageStore *store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace korva
