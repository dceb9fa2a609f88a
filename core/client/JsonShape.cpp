#include "client/JsonShape.h"

namespace korva {

std::optional<QList<QJsonObject>> objectArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

std::optional<QJsonObject> firstChoice(const QJsonValue &reply)
{
    if (!reply.isObject())
        return std::nullopt;
    const auto choices = objectArray(reply.toObject().value(QLatin1String("choices")));
    if (!choices || choices->isEmpty())
        return std::nullopt;
    return choices->first();
}

} // namespace korva
