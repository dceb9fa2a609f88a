#include "platform/json/ShallowScan.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/StringForms.h"

#include <simdjson.h>

namespace korva::json {

namespace ondemand = simdjson::ondemand;

namespace {

[[noreturn]] void throwParseError(simdjson::error_code error)
{
    throw notJsonError(QString::fromLatin1(simdjson::error_message(error)));
}

template <typename T>
T valueOrThrow(simdjson::simdjson_result<T> &&result)
{
    T value;
    if (const auto error = std::move(result).get(value))
        throwParseError(error);
    return value;
}

ondemand::value &parserValue(void *value)
{
    return *static_cast<ondemand::value *>(value);
}

} // namespace

std::string_view ShallowValue::toUtf8() const
{
    return valueOrThrow(parserValue(m_value).get_string());
}

QString ShallowValue::toString() const
{
    return detail::stringFromUtf8(toUtf8());
}

QUuid ShallowValue::toUuid() const
{
    return detail::uuidFromUtf8(toUtf8());
}

QDateTime ShallowValue::toDateTime() const
{
    return detail::dateTimeFromUtf8(toUtf8());
}

std::string_view ShallowValue::toArrayText() const
{
    ondemand::array array = valueOrThrow(parserValue(m_value).get_array());
    return valueOrThrow(array.raw_json());
}

struct ObjectScanner::Impl
{
    ondemand::parser parser;
};

ObjectScanner::ObjectScanner()
    : d(std::make_unique<Impl>())
{ }

ObjectScanner::~ObjectScanner() = default;

void ObjectScanner::scanWithin(
    std::string_view utf8, const std::function<void(std::string_view key, const ShallowValue &value)> &member)
{
    const simdjson::padded_string_view text(utf8.data(), utf8.size(), utf8.size() + Document::paddingBytes);
    ondemand::document document = valueOrThrow(d->parser.iterate(text));
    ondemand::object object = valueOrThrow(document.get_object());
    for (auto field : object) {
        ondemand::field current = valueOrThrow(std::move(field));
        const std::string_view key = valueOrThrow(current.unescaped_key());
        member(key, ShallowValue(&current.value()));
    }
    // Only the end may follow the object.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw notJsonError(QStringLiteral("对象之后还有内容"));
}

} // namespace korva::json
