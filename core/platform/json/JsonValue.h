#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <string_view>

namespace korva::json {

class Object;
class Array;

enum class Type {
    null,
    boolean,
    number,
    string,
    array,
    object
};

namespace detail {
// Opaque reference into a parsed document (the parser's own element type,
// kept out of our headers).
struct Handle
{
    const void *doc = nullptr;
    std::size_t index = 0;
};
} // namespace detail

// A read-only view of one JSON value inside a Document. Valid as long as the
// Document lives. Every to…() checks the JSON type and throws DecodeError on
// a mismatch.
class Value
{
public:
    Type type() const;
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isNumber() const { return type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }
    // A number written without fraction or exponent.
    bool isInteger() const;

    bool toBool() const;
    // Integers, and numbers with an integral value in range (2048.0).
    qint64 toInt() const;
    // Any number.
    double toDouble() const;
    QString toString() const;
    // The unescaped UTF-8 bytes of a string, pointing into the document.
    std::string_view toUtf8() const;
    // A 36-character hyphenated UUID string, either letter case.
    QUuid toUuid() const;
    // An internet date-time string (whole seconds, Z or ±hh:mm).
    QDateTime toDateTime() const;
    Object toObject() const;
    Array toArray() const;

    explicit Value(detail::Handle handle)
        : m_handle(handle)
    { }

private:
    detail::Handle m_handle;
};

struct Member
{
    std::string_view key;
    Value value;
};

class Object
{
public:
    class Iterator
    {
    public:
        Member operator*() const;
        Iterator &operator++();
        bool operator==(const Iterator &other) const { return m_handle.index == other.m_handle.index; }
        explicit Iterator(detail::Handle handle)
            : m_handle(handle)
        { }

    private:
        detail::Handle m_handle;
    };

    // The member's value, or nothing when the key is absent.
    std::optional<Value> find(std::string_view key) const;
    // The member's value; DecodeError when the key is absent.
    Value at(std::string_view key) const;
    qsizetype size() const;
    Iterator begin() const;
    Iterator end() const;

    explicit Object(detail::Handle handle)
        : m_handle(handle)
    { }

private:
    detail::Handle m_handle;
};

class Array
{
public:
    class Iterator
    {
    public:
        Value operator*() const;
        Iterator &operator++();
        bool operator==(const Iterator &other) const { return m_handle.index == other.m_handle.index; }
        explicit Iterator(detail::Handle handle)
            : m_handle(handle)
        { }

    private:
        detail::Handle m_handle;
    };

    qsizetype size() const;
    Iterator begin() const;
    Iterator end() const;

    explicit Array(detail::Handle handle)
        : m_handle(handle)
    { }

private:
    detail::Handle m_handle;
};

} // namespace korva::json
