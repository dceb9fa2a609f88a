#pragma once

#include "prompts/MemoryItem.h"
#include "prompts/PersonaCard.h"
#include "prompts/WorldbookEntry.h"
#include "records/Attachment.h"

#include <QtQml/qqml.h>

// The records QML holds as values: screens read and write their properties
// and hand them back to the controllers. QML cannot make them itself (Qt 6.4
// has no structured value types); controllers offer factories (newNote(), …).

namespace korva {

struct MemoryItemValue
{
    Q_GADGET
    QML_FOREIGN(korva::MemoryItem)
    QML_VALUE_TYPE(memoryItem)
};

struct PersonaCardValue
{
    Q_GADGET
    QML_FOREIGN(korva::PersonaCard)
    QML_VALUE_TYPE(personaCard)
};

struct WorldbookEntryValue
{
    Q_GADGET
    QML_FOREIGN(korva::WorldbookEntry)
    QML_VALUE_TYPE(worldbookEntry)
};

struct AttachmentValue
{
    Q_GADGET
    QML_FOREIGN(korva::Attachment)
    QML_VALUE_TYPE(attachment)
};

} // namespace korva
