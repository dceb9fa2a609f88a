#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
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

// Reads a JSON array of objects in one forward pass without building a tree
// of it, so large arrays inside the objects cost little unless asked for.
// `member` sees each member of each object in file order; `objectEnd`
// follows the last member of each object. `utf8` must have
// Document::paddingBytes of spare capacity. Throws DecodeError when the
// text is not an array of objects; values nobody reads are skipped, not
// checked.
void scanArrayOfObjects(const QByteArray &utf8,
                        const std::function<void(std::string_view key, const ShallowValue &value)> &member,
                        const std::function<void()> &objectEnd);

} // namespace korva::json
