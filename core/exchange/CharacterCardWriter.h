#pragma once

#include "prompts/PersonaCard.h"

#include <QByteArray>
#include <QString>

namespace korva {

// The card as a Character Card V2 JSON that the community's tools read:
// name, description (selfIntro), personality, scenario (scene), first_mes
// (greeting), mes_example (examples as one "<START>" block), the other V2
// fields empty. Speech habits and never-say texts, which V2 has no field
// for, ride in the extension "korva", which V2 tools keep and our import
// reads back. No lorebook: the worldbook is not the card's.
QByteArray characterCardV2(const PersonaCard &card);

// The card's display name made safe as a file name, with ".json".
QString characterCardFileName(const PersonaCard &card);

} // namespace korva
