#include "platform/json/StringForms.h"

#include "platform/IsoDate.h"
#include "platform/UuidText.h"
#include "platform/json/JsonError.h"
#include "platform/json/ValidatedUtf8.h"

namespace korva::json::detail {

namespace {

QString quoted(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(std::min<size_t>(utf8.size(), 64)));
}

} // namespace

QString stringFromUtf8(std::string_view utf8)
{
    return utf16FromValidatedUtf8(utf8);
}

QUuid uuidFromUtf8(std::string_view utf8)
{
    if (const auto id = platform::parseUuidText(QUtf8StringView(utf8.data(), qsizetype(utf8.size()))))
        return *id;
    throw DecodeError(QStringLiteral("不是有效的 UUID：%1").arg(quoted(utf8)));
}

QDateTime dateTimeFromUtf8(std::string_view utf8)
{
    if (const auto instant = platform::parseIsoDate(utf8))
        return *instant;
    throw DecodeError(QStringLiteral("不是有效的时间：%1").arg(quoted(utf8)));
}

} // namespace korva::json::detail
