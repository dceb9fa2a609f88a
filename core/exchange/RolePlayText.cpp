#include "exchange/RolePlayText.h"

#include <QStringList>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

const QString startLine = u"<START>"_s;

bool isSeparator(const QString &line)
{
    return line.trimmed().compare(startLine, Qt::CaseInsensitive) == 0;
}

} // namespace

QString placeholdersFromCommunity(const QString &text)
{
    QString result = text;
    result.replace(u"<USER>"_s, u"{{user}}"_s, Qt::CaseInsensitive);
    result.replace(u"<BOT>"_s, u"{{char}}"_s, Qt::CaseInsensitive);
    return result;
}

QString examplesFromCommunity(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    QStringList kept;
    // Whether the last kept line is a blank that a separator stands for:
    // blank lines right after it add nothing.
    bool afterSeparator = false;
    for (const QString &line : lines) {
        if (isSeparator(line)) {
            if (!kept.isEmpty() && !kept.last().trimmed().isEmpty()) {
                kept << QString();
                afterSeparator = true;
            }
        } else if (!(afterSeparator && line.trimmed().isEmpty())) {
            kept << line;
            afterSeparator = false;
        }
    }
    if (afterSeparator)
        kept.removeLast();
    return kept.join(u'\n');
}

QString examplesForCommunity(const QString &examples)
{
    return examples.isEmpty() ? QString() : startLine + u'\n' + examples;
}

} // namespace korva
