#pragma once

#include "lists/JsonField.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"
#include "records/RawValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <tuple>
#include <type_traits>

namespace korva {

// Records to and from JSON by their jsonFields() (see JsonField.h). Every
// listed key is required when reading, except that an optional member may
// be missing or null; unknown keys are ignored. Reading throws
// json::DecodeError for a missing key or a value of the wrong shape.

namespace detail {

template <typename T>
struct IsOptional : std::false_type
{ };
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type
{ };

inline void writeJsonValue(json::Writer &out, const QString &value)
{
    out.string(value);
}
inline void writeJsonValue(json::Writer &out, bool value)
{
    out.boolean(value);
}
inline void writeJsonValue(json::Writer &out, qint64 value)
{
    out.integer(value);
}
inline void writeJsonValue(json::Writer &out, const QDateTime &value)
{
    out.dateTime(value);
}
inline void writeJsonValue(json::Writer &out, const QUuid &value)
{
    out.uuid(value);
}
inline void writeJsonValue(json::Writer &out, const QStringList &values)
{
    out.beginArray();
    for (const QString &value : values)
        out.string(value);
    out.endArray();
}
template <typename E>
requires std::is_enum_v<E>
void writeJsonValue(json::Writer &out, E value)
{
    out.string(rawValue(value));
}

inline void readJsonValue(const json::Value &in, QString &value)
{
    value = in.toString();
}
inline void readJsonValue(const json::Value &in, bool &value)
{
    value = in.toBool();
}
inline void readJsonValue(const json::Value &in, qint64 &value)
{
    value = in.toInt();
}
inline void readJsonValue(const json::Value &in, QDateTime &value)
{
    value = in.toDateTime();
}
inline void readJsonValue(const json::Value &in, QUuid &value)
{
    value = in.toUuid();
}
inline void readJsonValue(const json::Value &in, QStringList &values)
{
    const json::Array array = in.toArray();
    values.clear();
    values.reserve(array.size());
    for (const json::Value value : array)
        values.append(value.toString());
}
template <typename E>
requires std::is_enum_v<E>
void readJsonValue(const json::Value &in, E &value)
{
    const QString raw = in.toString();
    const std::optional<E> known = fromRawValue<E>(raw);
    if (!known)
        throw json::DecodeError(QStringLiteral("unknown value: %1").arg(raw));
    value = *known;
}

template <typename Record, typename Member>
void writeJsonField(json::Writer &out, const Record &record, const JsonField<Record, Member> &field)
{
    const Member &value = record.*(field.member);
    if constexpr (IsOptional<Member>::value) {
        if (!value)
            return;
        out.key(field.key);
        writeJsonValue(out, *value);
    } else {
        out.key(field.key);
        writeJsonValue(out, value);
    }
}

template <typename Record, typename Member>
void readJsonField(const json::Object &in, Record &record, const JsonField<Record, Member> &field)
{
    Member &value = record.*(field.member);
    if constexpr (IsOptional<Member>::value) {
        value.reset();
        const std::optional<json::Value> found = in.find(field.key);
        if (found && !found->isNull())
            readJsonValue(*found, value.emplace());
    } else {
        readJsonValue(in.at(field.key), value);
        if constexpr (std::is_integral_v<Member>) {
            if (field.atLeastZero)
                value = std::max<Member>(value, 0);
        }
    }
}

template <typename Fields>
constexpr bool keysAscending(const Fields &fields)
{
    return std::apply(
        [](const auto &...field) {
            std::string_view previous;
            bool ascending = true;
            ((ascending = ascending && previous < field.key, previous = field.key), ...);
            return ascending;
        },
        fields);
}

} // namespace detail

template <typename Record>
void writeRecord(json::Writer &out, const Record &record)
{
    static_assert(detail::keysAscending(Record::jsonFields()), "JSON keys are written sorted");
    out.beginObject();
    std::apply([&](const auto &...field) { (detail::writeJsonField(out, record, field), ...); },
               Record::jsonFields());
    out.endObject();
}

template <typename Record>
Record readRecord(const json::Value &value)
{
    const json::Object object = value.toObject();
    Record record;
    std::apply([&](const auto &...field) { (detail::readJsonField(object, record, field), ...); },
               Record::jsonFields());
    return record;
}

// A file that is an array of records, pretty-printed with sorted keys.
template <typename Record>
QByteArray recordsToJson(const QList<Record> &records)
{
    json::Writer out(json::Style::pretty, records.size() * 320);
    out.beginArray();
    for (const Record &record : records)
        writeRecord(out, record);
    out.endArray();
    return out.take();
}

template <typename Record>
QList<Record> recordsFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Array array = document.root().toArray();
    QList<Record> records;
    records.reserve(array.size());
    for (const json::Value value : array)
        records.append(readRecord<Record>(value));
    return records;
}

} // namespace korva
