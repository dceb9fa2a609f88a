#include "exchange/WorldInfoBook.h"

#include "exchange/LorebookEntries.h"
#include "exchange/RolePlayJson.h"

namespace korva {

namespace fields = jsonfields;

namespace {

bool settingsLeftOut(const json::Object &entry)
{
    return !fields::texts(entry, "keysecondary").isEmpty() || fields::hasContent(entry, "position")
        || fields::firesByChance(entry, "probability", "useProbability")
        || fields::anyFlag(entry, {"excludeRecursion", "preventRecursion", "delayUntilRecursion"});
}

} // namespace

LorebookImport worldInfo(const json::Object &entries)
{
    QList<LoreSource> sources;
    int unreadable = 0;
    for (const json::Member member : entries) {
        if (!member.value.isObject()) {
            ++unreadable;
            continue;
        }
        const json::Object entry = member.value.toObject();
        LoreSource source;
        source.keys = fields::texts(entry, "key");
        source.content = fields::text(entry, "content");
        source.enabled = !fields::flag(entry, "disable", false);
        source.constant = fields::flag(entry, "constant", false);
        source.order = fields::number(entry, "order");
        source.settingsLeftOut = settingsLeftOut(entry);
        sources.append(source);
    }
    return lorebookFrom(sources, unreadable);
}

} // namespace korva
