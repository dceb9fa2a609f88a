#pragma once

#include "prompts/MemoryItem.h"
#include "prompts/PersonaCard.h"
#include "prompts/WorldbookEntry.h"

#include <QVariantMap>

namespace korva {

// Persona cards, worldbook entries and memory notes as the editor sheets
// hold them: one map per record with the record's field names as keys, the
// id as upper-case text and the kind as its raw value. Reading a map back
// keeps the record's defaults for missing or unreadable fields.
QVariantMap personaCardMap(const PersonaCard &card);
PersonaCard personaCardFromMap(const QVariantMap &map);

QVariantMap worldbookEntryMap(const WorldbookEntry &entry);
WorldbookEntry worldbookEntryFromMap(const QVariantMap &map);

QVariantMap memoryItemMap(const MemoryItem &item);
MemoryItem memoryItemFromMap(const QVariantMap &map);

} // namespace korva
