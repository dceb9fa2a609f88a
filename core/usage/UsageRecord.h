#pragma once

#include "usage/TokenCount.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace korva {

// One finished model request with its estimated token counts.
struct UsageRecord
{
    QUuid id;
    std::optional<QUuid> sessionId;
    QString model;
    QString providerName;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    QDateTime createdAt;

    UsageRecord() = default;
    // Negative token counts are stored as 0.
    UsageRecord(QUuid id, std::optional<QUuid> sessionId, QString model, QString providerName,
                qint64 promptTokens, qint64 completionTokens, QDateTime createdAt);

    qint64 totalTokens() const { return addTokens(promptTokens, completionTokens); }

    friend bool operator==(const UsageRecord &, const UsageRecord &) = default;
};

} // namespace korva
