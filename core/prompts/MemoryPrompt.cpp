#include "prompts/MemoryPrompt.h"

#include "prompts/PromptBlocks.h"

#include <algorithm>

namespace korva::MemoryPrompt {

QStringList activeLines(const QList<MemoryItem> &items)
{
    QList<const MemoryItem *> active;
    for (const MemoryItem &item : items) {
        if (item.enabled && !item.isBlank())
            active.append(&item);
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const MemoryItem *a, const MemoryItem *b) { return a->createdAt < b->createdAt; });
    QStringList lines;
    lines.reserve(active.size());
    for (const MemoryItem *item : active)
        lines.append(item->line());
    return lines;
}

QString block(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    return numberedBlock(QStringLiteral("【记住这些设定】"), lines,
                         QStringLiteral("（以上是已经确认的设定，回答与写作都按它来，不要和它矛盾。）"));
}

} // namespace korva::MemoryPrompt
