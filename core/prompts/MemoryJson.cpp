#include "prompts/MemoryJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

namespace korva {

QByteArray memoryItemsToJson(const QList<MemoryItem> &items)
{
    json::Writer out(json::Style::pretty, items.size() * 320);
    out.beginArray();
    for (const MemoryItem &item : items) {
        out.beginObject();
        out.key("content");
        out.string(item.content);
        out.key("createdAt");
        out.dateTime(item.createdAt);
        out.key("enabled");
        out.boolean(item.enabled);
        out.key("id");
        out.uuid(item.id);
        out.key("kind");
        out.string(rawValue(item.kind));
        out.key("source");
        out.string(item.source);
        out.key("title");
        out.string(item.title);
        out.key("updatedAt");
        out.dateTime(item.updatedAt);
        out.endObject();
    }
    out.endArray();
    return out.take();
}

QList<MemoryItem> memoryItemsFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Array array = document.root().toArray();
    QList<MemoryItem> items;
    items.reserve(array.size());
    for (const json::Value value : array) {
        const json::Object object = value.toObject();
        const QString kindText = object.at("kind").toString();
        const std::optional<MemoryKind> kind = fromRawValue<MemoryKind>(kindText);
        if (!kind)
            throw json::DecodeError(QStringLiteral("unknown memory kind: %1").arg(kindText));
        items.append(MemoryItem{
            .id = object.at("id").toUuid(),
            .title = object.at("title").toString(),
            .content = object.at("content").toString(),
            .enabled = object.at("enabled").toBool(),
            .kind = *kind,
            .source = object.at("source").toString(),
            .createdAt = object.at("createdAt").toDateTime(),
            .updatedAt = object.at("updatedAt").toDateTime(),
        });
    }
    return items;
}

} // namespace korva
