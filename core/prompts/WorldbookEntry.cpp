#include "prompts/WorldbookEntry.h"

#include "platform/UuidText.h"

#include <cmath>
#include <limits>

namespace korva {

QStringList WorldbookEntry::parseKeys(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("，"), QStringLiteral(","));
    unified.replace(QStringLiteral("、"), QStringLiteral(","));
    QStringList keys;
    for (const QString &piece : unified.split(u',', Qt::SkipEmptyParts)) {
        const QString key = piece.trimmed();
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

QString WorldbookEntry::keysText() const
{
    return keys.join(QStringLiteral(", "));
}

void WorldbookEntry::setKeysText(const QString &text)
{
    keys = parseKeys(text);
}

bool WorldbookEntry::isAlways() const
{
    return keys.isEmpty();
}

bool WorldbookEntry::isBlank() const
{
    return keys.isEmpty() && content.trimmed().isEmpty();
}

QString WorldbookEntry::title() const
{
    if (keys.isEmpty())
        return QStringLiteral("常驻条目");
    return keys.join(QStringLiteral("、"));
}

bool WorldbookEntry::matches(const QString &text) const
{
    if (keys.isEmpty())
        return true;
    return matchesLowerCased(text.toLower());
}

bool WorldbookEntry::matchesLowerCased(const QString &lowerCasedText) const
{
    if (keys.isEmpty())
        return true;
    for (const QString &key : keys) {
        const QString needle = key.toLower().trimmed();
        if (!needle.isEmpty() && lowerCasedText.contains(needle))
            return true;
    }
    return false;
}

bool WorldbookEntry::comesBefore(const WorldbookEntry &a, const WorldbookEntry &b)
{
    if (a.order != b.order)
        return a.order < b.order;
    return a.createdAt < b.createdAt;
}

void WorldbookEntry::setOrderNumber(double number)
{
    // 2^63 is the first double past qint64.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(number))
        return;
    if (number >= limit)
        order = std::numeric_limits<qint64>::max();
    else if (number < -limit)
        order = std::numeric_limits<qint64>::min();
    else
        order = qint64(number);
}

QString WorldbookEntry::idText() const
{
    return platform::uuidText(id);
}

} // namespace korva
