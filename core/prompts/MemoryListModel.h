#pragma once

#include "prompts/MemoryItem.h"
#include "prompts/RecordListModel.h"

namespace korva {

class MemoryStore;

// The notes of a MemoryStore as a list model, in stored order.
class MemoryListModel : public RecordListModel<MemoryItem>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ContentRole,
        EnabledRole,
        KindRole,
        KindLabelRole,
        SourceRole,
        CreatedAtRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    explicit MemoryListModel(MemoryStore *store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace korva
