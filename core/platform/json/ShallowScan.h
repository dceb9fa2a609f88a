#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <string_view>

namespace korva::json {

// One member's value met by scanArrayOfObjects, valid during the call that
// hands it over. Scalars are read as with Value; an array can be taken as
// its exact text instead of being read.
class ShallowValue
{
public:
    std::string_view toUtf8() const;
    QString toString() const;
    QUuid toUuid() const;
    QDateTime toDateTime() const;
    // The array's text exactly as it stands in the scanned bytes.
    std::string_view toArrayText() const;

    explicit ShallowValue(void *value)
        : m_value(value)
    { }

private:
    void *m_value; // the parser's own value type, private to the .cpp
};

// Reads JSON objects one after another with the same buffers, each in one
// forward pass without building a tree of it, so large arrays inside them
// cost little unless asked for.
class ObjectScanner
{
public:
    ObjectScanner();
    ~ObjectScanner();
    ObjectScanner(const ObjectScanner &) = delete;
    ObjectScanner &operator=(const ObjectScanner &) = delete;

    // `member` sees each member of the object in `utf8` in file order. At
    // least Document::paddingBytes must be readable past the text's end.
    // Throws DecodeError when the text is not one object; values nobody
    // reads are skipped, not checked.
    void scanWithin(std::string_view utf8,
                    const std::function<void(std::string_view key, const ShallowValue &value)> &member);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korva::json
