#include "exchange/CharacterCardWriter.h"

#include "exchange/CharacterCardJson.h"
#include "exchange/RolePlayText.h"
#include "exchange/SafeFileName.h"
#include "platform/json/JsonWriter.h"

namespace korva {

using namespace Qt::StringLiterals;

namespace {

void textMember(json::Writer &out, std::string_view key, const QString &text)
{
    out.key(key);
    out.string(text);
}

void emptyArray(json::Writer &out, std::string_view key)
{
    out.key(key);
    out.beginArray();
    out.endArray();
}

} // namespace

QByteArray characterCardV2(const PersonaCard &card)
{
    json::Writer out(json::Style::pretty);
    out.beginObject();
    textMember(out, cardFormatKey, u"chara_card_v2"_s);
    textMember(out, cardFormatVersionKey, u"2.0"_s);
    out.key(cardFieldsKey);
    out.beginObject();
    textMember(out, "name", card.name);
    textMember(out, "description", card.selfIntro);
    textMember(out, "personality", card.personality);
    textMember(out, "scenario", card.scene);
    textMember(out, "first_mes", card.greeting);
    textMember(out, "mes_example", examplesForCommunity(card.examples));
    textMember(out, "creator_notes", QString());
    textMember(out, "system_prompt", QString());
    textMember(out, "post_history_instructions", QString());
    emptyArray(out, "alternate_greetings");
    emptyArray(out, "tags");
    textMember(out, "creator", QString());
    textMember(out, "character_version", QString());
    out.key("extensions");
    out.beginObject();
    if (!card.speechHabits.isEmpty() || !card.neverSay.isEmpty()) {
        out.key("korva");
        out.beginObject();
        textMember(out, "neverSay", card.neverSay);
        textMember(out, "speechHabits", card.speechHabits);
        out.endObject();
    }
    out.endObject();
    out.endObject();
    out.endObject();
    return out.take();
}

QString characterCardFileName(const PersonaCard &card)
{
    return safeFileName(card.displayName(), u"角色卡"_s) + u".json"_s;
}

} // namespace korva
