#include "usage/UsageRecord.h"

#include "platform/UuidText.h"

#include <algorithm>
#include <utility>

namespace korva {

UsageRecord::UsageRecord(QUuid id, std::optional<QUuid> sessionId, QString model, QString providerName,
                         qint64 promptTokens, qint64 completionTokens, QDateTime createdAt)
    : id(id)
    , sessionId(sessionId)
    , model(std::move(model))
    , providerName(std::move(providerName))
    , promptTokens(std::max<qint64>(promptTokens, 0))
    , completionTokens(std::max<qint64>(completionTokens, 0))
    , createdAt(std::move(createdAt))
{ }

QString UsageRecord::idText() const
{
    return platform::uuidText(id);
}

QString UsageRecord::sessionIdText() const
{
    return sessionId ? platform::uuidText(*sessionId) : QString();
}

} // namespace korva
