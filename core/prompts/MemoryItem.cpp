#include "prompts/MemoryItem.h"

#include "platform/UuidText.h"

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

QString MemoryItem::idText() const
{
    return platform::uuidText(id);
}

QString MemoryItem::kindText() const
{
    return rawValue(kind);
}

void MemoryItem::setKindText(const QString &raw)
{
    kind = fromRawValue<MemoryKind>(raw).value_or(kind);
}

QString MemoryItem::kindLabel() const
{
    return label(kind);
}

} // namespace korva
