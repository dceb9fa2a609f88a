#include "client/ReplyShapes.h"

#include "client/JsonShape.h"

#include <QJsonDocument>

namespace korva {

namespace {

QJsonValue parse(QByteArrayView json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray());
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return {};
}

} // namespace

std::optional<QString> readCompleteReply(QByteArrayView json)
{
    const auto choice = firstChoice(parse(json));
    if (!choice)
        return std::nullopt;
    const QJsonValue message = choice->value(QLatin1String("message"));
    const QJsonValue content = message.toObject().value(QLatin1String("content"));
    if (!message.isObject() || !content.isString())
        return std::nullopt;
    return content.toString();
}

QStringList readModelList(QByteArrayView json)
{
    const QJsonValue reply = parse(json);
    const auto models = objectArray(reply.toObject().value(QLatin1String("data")));
    QStringList ids;
    if (!models)
        return ids;
    for (const QJsonObject &model : *models) {
        const QJsonValue id = model.value(QLatin1String("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

} // namespace korva
