#include "exchange/LorebookEntries.h"

#include "exchange/RolePlayText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

// Far beyond any real order, far below where qint64 arithmetic overflows.
constexpr double orderLimit = 1e15;

bool isPattern(const QString &key)
{
    static const QRegularExpression pattern(u"^/.+/[a-z]*$"_s);
    return pattern.match(key).hasMatch();
}

qint64 clampedOrder(double order)
{
    return qint64(std::llround(std::clamp(order, -orderLimit, orderLimit)));
}

bool hasUsableOrder(const LoreSource &source)
{
    return source.order && std::isfinite(*source.order);
}

} // namespace

LorebookImport lorebookFrom(const QList<LoreSource> &sources, int unreadable)
{
    LorebookImport result;
    result.skippedUnreadable = unreadable;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    struct Kept
    {
        WorldbookEntry entry;
        qint64 sourceOrder;
    };
    QList<Kept> kept;
    const bool ordered = std::all_of(sources.cbegin(), sources.cend(), hasUsableOrder);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const LoreSource &source = sources.at(i);
        WorldbookEntry entry;
        bool leftOut = source.settingsLeftOut;
        int patterns = 0;
        for (const QString &raw : source.keys) {
            const QString key = raw.trimmed();
            if (key.isEmpty())
                continue;
            if (source.keysAreRegex || isPattern(key))
                ++patterns;
            else
                entry.keys << key;
        }
        if (patterns > 0)
            leftOut = true;
        // Keyless would mean always on, which its patterns never were.
        const bool patternsOnly = !source.constant && entry.keys.isEmpty() && patterns > 0;
        if (source.constant)
            entry.keys.clear();
        entry.content = placeholdersFromCommunity(source.content);
        if (entry.isBlank()) {
            ++result.skippedEmpty;
            continue;
        }
        entry.id = QUuid::createUuid();
        entry.enabled = source.enabled && !patternsOnly;
        entry.createdAt = now;
        entry.updatedAt = now;
        if (leftOut)
            ++result.settingsLeftOut;
        kept.append({entry, ordered ? clampedOrder(*source.order) : qint64(i)});
    }

    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept &a, const Kept &b) { return a.sourceOrder < b.sourceOrder; });
    const qint64 first = kept.isEmpty() ? 0 : kept.first().sourceOrder;
    for (Kept &one : kept) {
        one.entry.order = ordered ? one.sourceOrder - first : qint64(result.entries.size());
        result.entries.append(one.entry);
    }
    return result;
}

} // namespace korva
