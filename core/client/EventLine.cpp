#include "client/EventLine.h"

#include "client/JsonShape.h"

#include <QJsonDocument>

namespace korva {

namespace {

// Spaces and tabs, not line breaks: the Unicode space separators and U+0009.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontally(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

EventLine readEventLine(QByteArrayView line)
{
    static constexpr QByteArrayView prefix("data:");
    if (!line.startsWith(prefix))
        return {};
    const QString rest = QString::fromUtf8(line.sliced(prefix.size()));
    const QStringView payload = trimmedHorizontally(rest);
    if (payload == u"[DONE]")
        return {EventLine::Kind::done, {}};

    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    const auto choice = firstChoice(document.object());
    if (!choice)
        return {};
    const QJsonValue delta = choice->value(QLatin1String("delta"));
    const QJsonValue content = delta.toObject().value(QLatin1String("content"));
    if (!delta.isObject() || !content.isString())
        return {};
    QString piece = content.toString();
    if (piece.isEmpty())
        return {};
    return {EventLine::Kind::piece, std::move(piece)};
}

} // namespace korva
