#include "usage/UsageRecordListModel.h"

#include "platform/UuidText.h"
#include "usage/UsageStore.h"

namespace korva {

UsageRecordListModel::UsageRecordListModel(UsageStore *store, QObject *parent)
    : RecordListModel(store, [store]() -> const QList<UsageRecord> & { return store->records(); },
                      parent)
{
}

QVariant UsageRecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UsageRecord &record = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ModelRole:
        return record.model;
    case IdRole:
        return platform::uuidText(record.id);
    case SessionIdRole:
        return record.sessionId ? platform::uuidText(*record.sessionId) : QString();
    case ProviderNameRole:
        return record.providerName;
    case PromptTokensRole:
        return record.promptTokens;
    case CompletionTokensRole:
        return record.completionTokens;
    case TotalTokensRole:
        return record.totalTokens();
    case CreatedAtRole:
        return record.createdAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> UsageRecordListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {SessionIdRole, "sessionId"},
        {ModelRole, "model"},
        {ProviderNameRole, "providerName"},
        {PromptTokensRole, "promptTokens"},
        {CompletionTokensRole, "completionTokens"},
        {TotalTokensRole, "totalTokens"},
        {CreatedAtRole, "createdAt"},
    };
}

} // namespace korva
