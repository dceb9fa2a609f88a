#include "usage/UsageJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

namespace korva {

QByteArray usageRecordsToJson(const QList<UsageRecord> &records)
{
    json::Writer out(json::Style::pretty, records.size() * 300);
    out.beginArray();
    for (const UsageRecord &record : records) {
        out.beginObject();
        out.key("completionTokens");
        out.integer(record.completionTokens);
        out.key("createdAt");
        out.dateTime(record.createdAt);
        out.key("id");
        out.uuid(record.id);
        out.key("model");
        out.string(record.model);
        out.key("promptTokens");
        out.integer(record.promptTokens);
        out.key("providerName");
        out.string(record.providerName);
        if (record.sessionId) {
            out.key("sessionId");
            out.uuid(*record.sessionId);
        }
        out.endObject();
    }
    out.endArray();
    return out.take();
}

QList<UsageRecord> usageRecordsFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Array array = document.root().toArray();
    QList<UsageRecord> records;
    records.reserve(array.size());
    for (const json::Value value : array) {
        const json::Object object = value.toObject();
        std::optional<QUuid> sessionId;
        if (const std::optional<json::Value> session = object.find("sessionId");
            session && !session->isNull()) {
            sessionId = session->toUuid();
        }
        records.append(UsageRecord(object.at("id").toUuid(), sessionId,
                                   object.at("model").toString(),
                                   object.at("providerName").toString(),
                                   object.at("promptTokens").toInt(),
                                   object.at("completionTokens").toInt(),
                                   object.at("createdAt").toDateTime()));
    }
    return records;
}

} // namespace korva
