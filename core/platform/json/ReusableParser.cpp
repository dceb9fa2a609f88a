#include "platform/json/ReusableParser.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/SimdjsonHandle.h"

#include <QByteArray>

#include <cstring>

namespace korva::json {

struct ReusableParser::Impl
{
    simdjson::dom::parser parser;
    // The text with the parser's padding behind it.
    QByteArray padded;
};

ReusableParser::ReusableParser()
    : d(std::make_unique<Impl>())
{ }

ReusableParser::~ReusableParser() = default;

Value ReusableParser::parse(std::string_view utf8)
{
    d->padded.resize(qsizetype(utf8.size()) + Document::paddingBytes);
    std::memcpy(d->padded.data(), utf8.data(), utf8.size());
    return parseWithin(std::string_view(d->padded.constData(), utf8.size()));
}

Value ReusableParser::parseWithin(std::string_view utf8)
{
    const auto result = d->parser.parse(reinterpret_cast<const uint8_t *>(utf8.data()), utf8.size(), false);
    if (result.error())
        throw notJsonError(QString::fromLatin1(simdjson::error_message(result.error())));
    return Value(detail::toHandle(result.value_unsafe()));
}

} // namespace korva::json
