#include "exchange/CharacterBook.h"

#include "exchange/LorebookEntries.h"
#include "exchange/RolePlayJson.h"

namespace korva {

using namespace Qt::StringLiterals;
namespace fields = jsonfields;

namespace {

bool settingsLeftOut(const json::Object &entry)
{
    if (!fields::texts(entry, "secondary_keys").isEmpty())
        return true;
    if (fields::text(entry, "position") == u"after_char"_s)
        return true;
    const std::optional<json::Object> extensions = fields::object(entry, "extensions");
    if (!extensions)
        return false;
    return fields::hasContent(*extensions, "position")
        || fields::firesByChance(*extensions, "probability", "useProbability")
        || fields::anyFlag(*extensions, {"exclude_recursion", "prevent_recursion", "delay_until_recursion"});
}

} // namespace

LorebookImport characterBook(const json::Object &book)
{
    QList<LoreSource> sources;
    int unreadable = 0;
    const auto entries = book.find("entries");
    if (entries && entries->isArray()) {
        for (const json::Value value : entries->toArray()) {
            if (!value.isObject()) {
                ++unreadable;
                continue;
            }
            const json::Object entry = value.toObject();
            LoreSource source;
            source.keys = fields::texts(entry, "keys");
            source.keysAreRegex = fields::flag(entry, "use_regex", false);
            source.content = fields::text(entry, "content");
            source.enabled = fields::flag(entry, "enabled", true);
            source.constant = fields::flag(entry, "constant", false);
            source.order = fields::number(entry, "insertion_order");
            source.settingsLeftOut = settingsLeftOut(entry);
            sources.append(source);
        }
    }
    return lorebookFrom(sources, unreadable);
}

bool isCharacterBookEntry(const json::Object &entry)
{
    return entry.find("keys") || entry.find("content");
}

} // namespace korva
