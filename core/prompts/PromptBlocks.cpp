#include "prompts/PromptBlocks.h"

namespace korva {

QString numberedBlock(const QString &heading, const QStringList &lines, const QString &closing)
{
    QString block = heading;
    int number = 1;
    for (const QString &line : lines) {
        block += u'\n';
        block += QString::number(number++);
        block += QStringLiteral(". ");
        block += line;
    }
    block += u'\n';
    block += closing;
    return block;
}

QString appendBlock(const QString &base, const QString &block)
{
    if (block.isEmpty())
        return base;
    return base + QStringLiteral("\n\n") + block;
}

} // namespace korva
