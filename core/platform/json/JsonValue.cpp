#include "platform/json/JsonValue.h"

#include "platform/json/JsonError.h"
#include "platform/json/SimdjsonHandle.h"
#include "platform/json/StringForms.h"

#include <cmath>

namespace korva::json {

namespace dom = simdjson::dom;
using detail::fromHandle;
using detail::toHandle;

namespace {

QString typeName(Type type)
{
    switch (type) {
    case Type::null:
        return QStringLiteral("null");
    case Type::boolean:
        return QStringLiteral("布尔值");
    case Type::number:
        return QStringLiteral("数字");
    case Type::string:
        return QStringLiteral("字符串");
    case Type::array:
        return QStringLiteral("数组");
    case Type::object:
        return QStringLiteral("对象");
    }
    return {};
}

[[noreturn]] void throwWrongType(Type expected, Type actual)
{
    throw DecodeError(QStringLiteral("应为%1，实际为%2").arg(typeName(expected), typeName(actual)));
}

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

} // namespace

Type Value::type() const
{
    switch (fromHandle<dom::element>(m_handle).type()) {
    case dom::element_type::ARRAY:
        return Type::array;
    case dom::element_type::OBJECT:
        return Type::object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return Type::number;
    case dom::element_type::STRING:
        return Type::string;
    case dom::element_type::BOOL:
        return Type::boolean;
    case dom::element_type::NULL_VALUE:
        return Type::null;
    }
    return Type::null;
}

bool Value::isInteger() const
{
    const auto element = fromHandle<dom::element>(m_handle);
    return element.is_int64() || element.is_uint64();
}

bool Value::toBool() const
{
    const auto result = fromHandle<dom::element>(m_handle).get_bool();
    if (result.error())
        throwWrongType(Type::boolean, type());
    return result.value_unsafe();
}

qint64 Value::toInt() const
{
    const auto element = fromHandle<dom::element>(m_handle);
    if (element.is_int64())
        return element.get_int64().value_unsafe();
    if (element.is_uint64())
        throw DecodeError(QStringLiteral("整数超出范围"));
    if (element.is_double()) {
        const double number = element.get_double().value_unsafe();
        // 2^63 is the first double past the range.
        if (std::trunc(number) == number && number >= -9223372036854775808.0
            && number < 9223372036854775808.0)
            return qint64(number);
        throw DecodeError(QStringLiteral("应为整数"));
    }
    throwWrongType(Type::number, type());
}

double Value::toDouble() const
{
    const auto element = fromHandle<dom::element>(m_handle);
    if (element.is_double())
        return element.get_double().value_unsafe();
    if (element.is_int64())
        return double(element.get_int64().value_unsafe());
    if (element.is_uint64())
        return double(element.get_uint64().value_unsafe());
    throwWrongType(Type::number, type());
}

std::string_view Value::toUtf8() const
{
    const auto result = fromHandle<dom::element>(m_handle).get_string();
    if (result.error())
        throwWrongType(Type::string, type());
    return result.value_unsafe();
}

QString Value::toString() const
{
    return detail::stringFromUtf8(toUtf8());
}

QUuid Value::toUuid() const
{
    return detail::uuidFromUtf8(toUtf8());
}

QDateTime Value::toDateTime() const
{
    return detail::dateTimeFromUtf8(toUtf8());
}

Object Value::toObject() const
{
    const auto result = fromHandle<dom::element>(m_handle).get_object();
    if (result.error())
        throwWrongType(Type::object, type());
    return Object(toHandle(result.value_unsafe()));
}

Array Value::toArray() const
{
    const auto result = fromHandle<dom::element>(m_handle).get_array();
    if (result.error())
        throwWrongType(Type::array, type());
    return Array(toHandle(result.value_unsafe()));
}

Member Object::Iterator::operator*() const
{
    const auto iterator = fromHandle<dom::object::iterator>(m_handle);
    return {iterator.key(), Value(toHandle(iterator.value()))};
}

Object::Iterator &Object::Iterator::operator++()
{
    auto iterator = fromHandle<dom::object::iterator>(m_handle);
    ++iterator;
    m_handle = toHandle(iterator);
    return *this;
}

std::optional<Value> Object::find(std::string_view key) const
{
    const auto result = fromHandle<dom::object>(m_handle).at_key(key);
    if (result.error())
        return std::nullopt;
    return Value(toHandle(result.value_unsafe()));
}

Value Object::at(std::string_view key) const
{
    if (auto value = find(key))
        return *value;
    throw DecodeError(QStringLiteral("缺少键“%1”").arg(keyText(key)));
}

qsizetype Object::size() const
{
    return qsizetype(fromHandle<dom::object>(m_handle).size());
}

Object::Iterator Object::begin() const
{
    return Iterator(toHandle(fromHandle<dom::object>(m_handle).begin()));
}

Object::Iterator Object::end() const
{
    return Iterator(toHandle(fromHandle<dom::object>(m_handle).end()));
}

Value Array::Iterator::operator*() const
{
    return Value(toHandle(*fromHandle<dom::array::iterator>(m_handle)));
}

Array::Iterator &Array::Iterator::operator++()
{
    auto iterator = fromHandle<dom::array::iterator>(m_handle);
    ++iterator;
    m_handle = toHandle(iterator);
    return *this;
}

qsizetype Array::size() const
{
    return qsizetype(fromHandle<dom::array>(m_handle).size());
}

Array::Iterator Array::begin() const
{
    return Iterator(toHandle(fromHandle<dom::array>(m_handle).begin()));
}

Array::Iterator Array::end() const
{
    return Iterator(toHandle(fromHandle<dom::array>(m_handle).end()));
}

} // namespace korva::json
