#include "prompts/WorldbookJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

namespace korva {

QByteArray worldbookEntriesToJson(const QList<WorldbookEntry> &entries)
{
    json::Writer out(json::Style::pretty, entries.size() * 320);
    out.beginArray();
    for (const WorldbookEntry &entry : entries) {
        out.beginObject();
        out.key("content");
        out.string(entry.content);
        out.key("createdAt");
        out.dateTime(entry.createdAt);
        out.key("enabled");
        out.boolean(entry.enabled);
        out.key("id");
        out.uuid(entry.id);
        out.key("keys");
        out.beginArray();
        for (const QString &key : entry.keys)
            out.string(key);
        out.endArray();
        out.key("order");
        out.integer(entry.order);
        out.key("updatedAt");
        out.dateTime(entry.updatedAt);
        out.endObject();
    }
    out.endArray();
    return out.take();
}

QList<WorldbookEntry> worldbookEntriesFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Array array = document.root().toArray();
    QList<WorldbookEntry> entries;
    entries.reserve(array.size());
    for (const json::Value value : array) {
        const json::Object object = value.toObject();
        QStringList keys;
        for (const json::Value key : object.at("keys").toArray())
            keys.append(key.toString());
        entries.append(WorldbookEntry{
            .id = object.at("id").toUuid(),
            .keys = keys,
            .content = object.at("content").toString(),
            .enabled = object.at("enabled").toBool(),
            .order = object.at("order").toInt(),
            .createdAt = object.at("createdAt").toDateTime(),
            .updatedAt = object.at("updatedAt").toDateTime(),
        });
    }
    return entries;
}

} // namespace korva
