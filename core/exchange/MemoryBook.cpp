#include "exchange/MemoryBook.h"

#include "exchange/LorebookEntries.h"
#include "exchange/RolePlayJson.h"

namespace korva {

namespace fields = jsonfields;

LorebookImport memoryBook(const json::Array &entries)
{
    QList<LoreSource> sources;
    int unreadable = 0;
    for (const json::Value value : entries) {
        if (!value.isObject()) {
            ++unreadable;
            continue;
        }
        const json::Object entry = value.toObject();
        LoreSource source;
        source.keys = fields::texts(entry, "keywords");
        source.content = fields::text(entry, "entry");
        source.enabled = fields::flag(entry, "enabled", true);
        source.order = fields::number(entry, "priority");
        sources.append(source);
    }
    return lorebookFrom(sources, unreadable);
}

bool isMemoryBookEntry(const json::Object &entry)
{
    return entry.find("entry") || entry.find("keywords");
}

} // namespace korva
