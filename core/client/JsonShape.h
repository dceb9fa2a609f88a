#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace korva {

// The elements of an array in which every element is an object; nothing when
// the value is not such an array (one stray element spoils the whole array).
std::optional<QList<QJsonObject>> objectArray(const QJsonValue &value);

// The first choice of a chat reply: the "choices" member of an object must
// be a non-empty array of objects.
std::optional<QJsonObject> firstChoice(const QJsonValue &reply);

} // namespace korva
