#include "prompts/WorldbookPrompt.h"

#include "platform/Graphemes.h"
#include "prompts/PromptBlocks.h"

namespace korva::WorldbookPrompt {

namespace {

// "1、2、3" for up to four items, "1 到 N" beyond.
QString itemNumbers(qsizetype count)
{
    if (count >= 5)
        return QStringLiteral("1 到 ") + QString::number(count);
    QStringList numbers;
    for (qsizetype number = 1; number <= count; ++number)
        numbers.append(QString::number(number));
    return numbers.join(QStringLiteral("、"));
}

} // namespace

QString scanWindow(const QString &text, int scanDepth)
{
    if (scanDepth < 1)
        return text;
    // A line's own break characters (the CR of a CRLF text) are trimmed with
    // its spaces, so pasted Windows text does not count blank lines.
    QStringList lines;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    if (lines.size() > scanDepth)
        lines = lines.mid(lines.size() - scanDepth);
    return lines.join(u'\n');
}

QStringList fitBudget(const QList<WorldbookEntry> &entries, int charBudget)
{
    QStringList taken;
    qsizetype used = 0;
    for (const WorldbookEntry &entry : entries) {
        const QString content = entry.content.trimmed();
        if (content.isEmpty())
            continue;
        const qsizetype count = platform::graphemeCount(content);
        if (used + count > charBudget)
            continue;
        taken.append(content);
        used += count;
    }
    return taken;
}

QString block(const QStringList &contents)
{
    if (contents.isEmpty())
        return {};
    const QString closing = QStringLiteral("（说到相关的事，就按上面第 ") + itemNumbers(contents.size())
        + QStringLiteral(" 条来。）");
    return numberedBlock(QStringLiteral("【这个世界】"), contents, closing);
}

} // namespace korva::WorldbookPrompt
