#include "exchange/ImportLookups.h"

#include "exchange/ImportTimeStamp.h"
#include "platform/json/JsonError.h"

#include <QLocale>

#include <cmath>

namespace korva {

namespace {

// Booleans count as the numbers 1 and 0, as they do in the exporting apps.
std::optional<double> numericValue(const json::Value &value)
{
    if (value.isNumber())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

QString decimalText(const json::Value &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isInteger()) {
        try {
            return QString::number(value.toInt());
        } catch (const json::DecodeError &) {
            // Beyond 64 bits: written from the double below.
        }
    }
    const double number = value.toDouble();
    if (std::trunc(number) == number) {
        if (std::fabs(number) < 9.2e18)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'f', 0);
    }
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QString> stringLookup(const json::Object &object, KeyList keys)
{
    for (const std::string_view key : keys) {
        const auto value = object.find(key);
        if (!value)
            continue;
        if (value->isString()) {
            QString text = value->toString().trimmed();
            if (!text.isEmpty())
                return text;
        } else if (value->isNumber() || value->isBool()) {
            return decimalText(*value);
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> timeLookup(const json::Object &object, KeyList keys)
{
    for (const std::string_view key : keys) {
        if (const auto value = object.find(key)) {
            if (auto instant = instantFromValue(*value))
                return instant;
        }
    }
    return std::nullopt;
}

std::optional<double> numberLookup(const json::Object &object, KeyList keys)
{
    for (const std::string_view key : keys) {
        const auto value = object.find(key);
        if (!value)
            continue;
        if (const auto number = numericValue(*value))
            return number;
        if (value->isString())
            return decimalNumber(value->toString());
    }
    return std::nullopt;
}

std::optional<json::Array> arrayLookup(const json::Object &object, KeyList keys)
{
    for (const std::string_view key : keys) {
        const auto value = object.find(key);
        if (value && value->isArray())
            return value->toArray();
    }
    return std::nullopt;
}

std::optional<QDateTime> instantFromValue(const json::Value &value)
{
    if (const auto number = numericValue(value))
        return instantFromNumber(*number);
    if (value.isString())
        return instantFromText(value.toString());
    return std::nullopt;
}

RawMessage rawMessage(const json::Object &object)
{
    RawMessage message;
    message.role = stringLookup(object, keys::messageRole).value_or(QString());
    message.text = stringLookup(object, keys::messageText).value_or(QString());
    message.reasoning = stringLookup(object, keys::messageReasoning);
    message.createdAt = timeLookup(object, keys::messageTime);
    message.sortIndex = numberLookup(object, keys::messagePosition);
    return message;
}

bool comesBefore(const RawMessage &a, const RawMessage &b)
{
    if (a.sortIndex && b.sortIndex)
        return *a.sortIndex < *b.sortIndex;
    if (!b.createdAt)
        return false;
    if (!a.createdAt)
        return true;
    return *a.createdAt < *b.createdAt;
}

} // namespace korva
