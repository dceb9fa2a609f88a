#include "prompts/PersonaJson.h"

#include "lists/RecordJson.h"

namespace korva {

namespace {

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
        writeRecord(out, card);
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
        file.cards.append(readRecord<PersonaCard>(card));
    for (const json::Value section : root.at("sections").toArray())
        file.sections.append(decodeSection(section));
    if (const std::optional<json::Value> selected = root.find("selectedID");
        selected && !selected->isNull()) {
        file.selectedID = selected->toUuid();
    }
    return file;
}

} // namespace korva
