#include "PromptRecordMaps.h"

#include "platform/UuidText.h"

#include <QDateTime>

namespace korva {

namespace {

QUuid idOf(const QVariantMap &map)
{
    return platform::parseUuidText(map.value(QStringLiteral("id")).toString()).value_or(QUuid());
}

QDateTime timeOf(const QVariantMap &map, const QString &key)
{
    const QDateTime time = map.value(key).toDateTime();
    return time.isValid() ? time.toUTC() : QDateTime::currentDateTimeUtc();
}

QString textOf(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

QVariantMap personaCardMap(const PersonaCard &card)
{
    return {
        {QStringLiteral("id"), platform::uuidText(card.id)},
        {QStringLiteral("name"), card.name},
        {QStringLiteral("scene"), card.scene},
        {QStringLiteral("selfIntro"), card.selfIntro},
        {QStringLiteral("personality"), card.personality},
        {QStringLiteral("speechHabits"), card.speechHabits},
        {QStringLiteral("neverSay"), card.neverSay},
        {QStringLiteral("greeting"), card.greeting},
        {QStringLiteral("examples"), card.examples},
        {QStringLiteral("createdAt"), card.createdAt},
        {QStringLiteral("updatedAt"), card.updatedAt},
    };
}

PersonaCard personaCardFromMap(const QVariantMap &map)
{
    PersonaCard card;
    card.id = idOf(map);
    card.name = textOf(map, "name");
    card.scene = textOf(map, "scene");
    card.selfIntro = textOf(map, "selfIntro");
    card.personality = textOf(map, "personality");
    card.speechHabits = textOf(map, "speechHabits");
    card.neverSay = textOf(map, "neverSay");
    card.greeting = textOf(map, "greeting");
    card.examples = textOf(map, "examples");
    card.createdAt = timeOf(map, QStringLiteral("createdAt"));
    card.updatedAt = timeOf(map, QStringLiteral("updatedAt"));
    return card;
}

QVariantMap worldbookEntryMap(const WorldbookEntry &entry)
{
    return {
        {QStringLiteral("id"), platform::uuidText(entry.id)},
        {QStringLiteral("keys"), entry.keys},
        {QStringLiteral("keysText"), entry.keysText()},
        {QStringLiteral("content"), entry.content},
        {QStringLiteral("enabled"), entry.enabled},
        {QStringLiteral("order"), entry.order},
        {QStringLiteral("createdAt"), entry.createdAt},
        {QStringLiteral("updatedAt"), entry.updatedAt},
    };
}

WorldbookEntry worldbookEntryFromMap(const QVariantMap &map)
{
    WorldbookEntry entry;
    entry.id = idOf(map);
    entry.keys = map.value(QStringLiteral("keys")).toStringList();
    entry.content = textOf(map, "content");
    entry.enabled = map.value(QStringLiteral("enabled"), true).toBool();
    entry.order = map.value(QStringLiteral("order")).toLongLong();
    entry.createdAt = timeOf(map, QStringLiteral("createdAt"));
    entry.updatedAt = timeOf(map, QStringLiteral("updatedAt"));
    return entry;
}

QVariantMap memoryItemMap(const MemoryItem &item)
{
    return {
        {QStringLiteral("id"), platform::uuidText(item.id)},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("content"), item.content},
        {QStringLiteral("enabled"), item.enabled},
        {QStringLiteral("kind"), rawValue(item.kind)},
        {QStringLiteral("source"), item.source},
        {QStringLiteral("createdAt"), item.createdAt},
        {QStringLiteral("updatedAt"), item.updatedAt},
    };
}

MemoryItem memoryItemFromMap(const QVariantMap &map)
{
    MemoryItem item;
    item.id = idOf(map);
    item.title = textOf(map, "title");
    item.content = textOf(map, "content");
    item.enabled = map.value(QStringLiteral("enabled"), true).toBool();
    item.kind = fromRawValue<MemoryKind>(textOf(map, "kind")).value_or(MemoryKind::other);
    item.source = textOf(map, "source");
    item.createdAt = timeOf(map, QStringLiteral("createdAt"));
    item.updatedAt = timeOf(map, QStringLiteral("updatedAt"));
    return item;
}

} // namespace korva
