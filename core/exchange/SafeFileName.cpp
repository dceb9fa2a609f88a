#include "exchange/SafeFileName.h"

#include "platform/Graphemes.h"

#include <QStringList>

namespace korva {

namespace {

constexpr qsizetype fileNameLength = 60;

bool isForbiddenInFileName(QChar c)
{
    static constexpr QStringView forbidden = u"/\\:*?\"<>|\n\r\t";
    // Every other control character too: a NUL would end the name early at
    // the system call, so the file written would be another one.
    return forbidden.contains(c) || c.category() == QChar::Other_Control;
}

QString joinedNonEmpty(const QStringList &pieces, QStringView separator)
{
    QStringList kept;
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            kept << piece;
    }
    return kept.join(separator);
}

} // namespace

QString safeFileName(const QString &text, const QString &fallback)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isForbiddenInFileName(c)) {
            pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces << piece;
    const QString dashed = joinedNonEmpty(pieces, u"-");
    const QString spaced = joinedNonEmpty(dashed.split(u' '), u" ");
    const QString cut = platform::graphemePrefix(spaced, fileNameLength);
    return cut.isEmpty() ? fallback : cut;
}

} // namespace korva
