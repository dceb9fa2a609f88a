#include "platform/IsoDate.h"

namespace korva::platform {

void formatIsoDate(const QDateTime &, char *out)
{
    std::fill(out, out + isoDateLength, '0'); // TODO
}

QString formatIsoDate(const QDateTime &instant)
{
    char text[isoDateLength];
    formatIsoDate(instant, text);
    return QString::fromLatin1(text, isoDateLength);
}

std::optional<QDateTime> parseIsoDate(std::string_view)
{
    return std::nullopt; // TODO
}

std::optional<QDateTime> parseIsoDate(QStringView text)
{
    return parseIsoDate(std::string_view(text.toLatin1().constData()));
}

} // namespace korva::platform
