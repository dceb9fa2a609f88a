#include "prompts/PersonaJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

namespace korva {

namespace {

void encodeCard(json::Writer &out, const PersonaCard &card)
{
    out.beginObject();
    out.key("createdAt");
    out.dateTime(card.createdAt);
    out.key("examples");
    out.string(card.examples);
    out.key("greeting");
    out.string(card.greeting);
    out.key("id");
    out.uuid(card.id);
    out.key("name");
    out.string(card.name);
    out.key("neverSay");
    out.string(card.neverSay);
    out.key("personality");
    out.string(card.personality);
    out.key("scene");
    out.string(card.scene);
    out.key("self");
    out.string(card.selfIntro);
    out.key("speechHabits");
    out.string(card.speechHabits);
    out.key("updatedAt");
    out.dateTime(card.updatedAt);
    out.endObject();
}

PersonaCard decodeCard(const json::Value &value)
{
    const json::Object object = value.toObject();
    return PersonaCard{
        .id = object.at("id").toUuid(),
        .name = object.at("name").toString(),
        .scene = object.at("scene").toString(),
        .selfIntro = object.at("self").toString(),
        .personality = object.at("personality").toString(),
        .speechHabits = object.at("speechHabits").toString(),
        .neverSay = object.at("neverSay").toString(),
        .greeting = object.at("greeting").toString(),
        .examples = object.at("examples").toString(),
        .createdAt = object.at("createdAt").toDateTime(),
        .updatedAt = object.at("updatedAt").toDateTime(),
    };
}

PersonaSection decodeSection(const json::Value &value)
{
    const QString raw = value.toString();
    const std::optional<PersonaSection> section = fromRawValue<PersonaSection>(raw);
    if (!section)
        throw json::DecodeError(QStringLiteral("unknown persona section: %1").arg(raw));
    return *section;
}

} // namespace

QByteArray personaFileToJson(const PersonaFile &file)
{
    json::Writer out(json::Style::pretty, file.cards.size() * 600 + 256);
    out.beginObject();
    out.key("cards");
    out.beginArray();
    for (const PersonaCard &card : file.cards)
        encodeCard(out, card);
    out.endArray();
    out.key("sections");
    out.beginArray();
    for (PersonaSection section : file.sections)
        out.string(rawValue(section));
    out.endArray();
    if (file.selectedID) {
        out.key("selectedID");
        out.uuid(*file.selectedID);
    }
    out.endObject();
    return out.take();
}

PersonaFile personaFileFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Object root = document.root().toObject();
    PersonaFile file;
    for (const json::Value card : root.at("cards").toArray())
        file.cards.append(decodeCard(card));
    for (const json::Value section : root.at("sections").toArray())
        file.sections.append(decodeSection(section));
    if (const std::optional<json::Value> selected = root.find("selectedID");
        selected && !selected->isNull()) {
        file.selectedID = selected->toUuid();
    }
    return file;
}

} // namespace korva
