#include "exchange/RolePlayJson.h"

#include <algorithm>

namespace korva::jsonfields {

QString text(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    return value && value->isString() ? value->toString() : QString();
}

QStringList texts(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (!value)
        return {};
    if (value->isString())
        return {value->toString()};
    QStringList list;
    if (value->isArray()) {
        for (const json::Value element : value->toArray()) {
            if (element.isString())
                list << element.toString();
        }
    }
    return list;
}

bool flag(const json::Object &object, std::string_view key, bool fallback)
{
    const auto value = object.find(key);
    if (value && value->isBool())
        return value->toBool();
    if (value && value->isNumber())
        return value->toDouble() != 0;
    return fallback;
}

std::optional<double> number(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (value && value->isNumber())
        return value->toDouble();
    if (value && value->isString()) {
        bool ok = false;
        const double parsed = value->toString().trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<json::Object> object(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (value && value->isObject())
        return value->toObject();
    return std::nullopt;
}

bool hasContent(const json::Value &value)
{
    switch (value.type()) {
    case json::Type::null:
        return false;
    case json::Type::boolean:
        return value.toBool();
    case json::Type::number:
        return value.toDouble() != 0;
    case json::Type::string:
        return !value.toString().trimmed().isEmpty();
    case json::Type::array:
        return value.toArray().size() > 0;
    case json::Type::object:
        return value.toObject().size() > 0;
    }
    return false;
}

bool hasContent(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    return value && hasContent(*value);
}

bool anyFlag(const json::Object &object, std::initializer_list<std::string_view> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [&](std::string_view key) { return flag(object, key, false); });
}

bool firesByChance(const json::Object &object, std::string_view probabilityKey, std::string_view useKey)
{
    const std::optional<double> probability = number(object, probabilityKey);
    return probability && *probability < 100 && flag(object, useKey, true);
}

} // namespace korva::jsonfields
