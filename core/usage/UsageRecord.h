#pragma once

#include "lists/JsonField.h"
#include "usage/TokenCount.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace korva {

// One finished model request with its estimated token counts.
struct UsageRecord
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    // "" when the request belonged to no session.
    Q_PROPERTY(QString sessionId READ sessionIdText)
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(QString providerName MEMBER providerName)
    Q_PROPERTY(qint64 promptTokens MEMBER promptTokens)
    Q_PROPERTY(qint64 completionTokens MEMBER completionTokens)
    Q_PROPERTY(qint64 totalTokens READ totalTokens STORED false)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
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

    QString idText() const;
    QString sessionIdText() const;

    // "usage.json" holds each record as an object of these keys, without
    // "sessionId" when there is none.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonCountField("completionTokens", &UsageRecord::completionTokens),
            jsonField("createdAt", &UsageRecord::createdAt),
            jsonField("id", &UsageRecord::id),
            jsonField("model", &UsageRecord::model),
            jsonCountField("promptTokens", &UsageRecord::promptTokens),
            jsonField("providerName", &UsageRecord::providerName),
            jsonField("sessionId", &UsageRecord::sessionId),
        };
    }

    friend bool operator==(const UsageRecord &, const UsageRecord &) = default;
};

} // namespace korva
