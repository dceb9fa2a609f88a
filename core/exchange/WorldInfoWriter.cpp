#include "exchange/WorldInfoWriter.h"

#include "platform/json/JsonWriter.h"

namespace korva {

using namespace Qt::StringLiterals;

QByteArray worldInfoJson(const QList<WorldbookEntry> &entries)
{
    json::Writer out(json::Style::pretty);
    out.beginObject();
    out.key("entries");
    out.beginObject();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const WorldbookEntry &entry = entries.at(i);
        const QByteArray index = QByteArray::number(i);
        out.key(std::string_view(index.constData(), size_t(index.size())));
        out.beginObject();
        out.key("uid");
        out.integer(i);
        out.key("key");
        out.beginArray();
        for (const QString &key : entry.keys)
            out.string(key);
        out.endArray();
        out.key("keysecondary");
        out.beginArray();
        out.endArray();
        out.key("comment");
        out.string(entry.title());
        out.key("content");
        out.string(entry.content);
        out.key("constant");
        out.boolean(entry.isAlways());
        out.key("selective");
        out.boolean(false);
        out.key("disable");
        out.boolean(!entry.enabled);
        out.key("order");
        out.integer(entry.order);
        out.key("position");
        out.integer(0);
        out.endObject();
    }
    out.endObject();
    out.endObject();
    return out.take();
}

QString worldInfoFileName(const QDateTime &instant)
{
    return u"Korva-世界书-"_s + instant.toLocalTime().toString(u"yyyyMMdd-HHmm"_s) + u".json"_s;
}

} // namespace korva
