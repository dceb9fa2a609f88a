#include "prompts/MemoryItem.h"

namespace korva {

bool MemoryItem::isBlank() const
{
    return title.trimmed().isEmpty() && content.trimmed().isEmpty();
}

QString MemoryItem::line() const
{
    const QString trimmedTitle = title.trimmed();
    const QString trimmedContent = content.trimmed();
    if (!trimmedTitle.isEmpty() && !trimmedContent.isEmpty())
        return trimmedTitle + QStringLiteral("：") + trimmedContent;
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;
    return trimmedContent;
}

} // namespace korva
