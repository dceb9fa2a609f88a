#pragma once

#include "prompts/PersonaCard.h"
#include "prompts/PersonaSection.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <optional>

namespace korva {

// Everything "persona.json" holds.
struct PersonaFile
{
    QList<PersonaCard> cards;
    std::optional<QUuid> selectedID;
    QList<PersonaSection> sections;

    friend bool operator==(const PersonaFile &, const PersonaFile &) = default;
};

// One object with "cards", "sections" and, when a card is selected,
// "selectedID"; pretty-printed with sorted keys. Reading needs "cards" and
// "sections", every card key and known section names; it throws
// json::DecodeError otherwise.
QByteArray personaFileToJson(const PersonaFile &file);
PersonaFile personaFileFromJson(const QByteArray &utf8);

} // namespace korva
