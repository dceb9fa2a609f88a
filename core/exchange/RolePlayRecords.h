#pragma once

#include "prompts/PersonaCard.h"
#include "prompts/WorldbookEntry.h"

#include <QList>

namespace korva {

// A lorebook as our worldbook entries. Orders start at 0 and keep the
// source's steps; the caller moves them behind its own entries.
struct LorebookImport
{
    QList<WorldbookEntry> entries;
    // Entries with neither content nor keys.
    int skippedEmpty = 0;
    // Entries that are not objects.
    int skippedUnreadable = 0;
    // Entries whose secondary keys, probability, position, regex keys or
    // recursion settings were left out.
    int settingsLeftOut = 0;
};

// A character card as our persona card, with its embedded lorebook.
struct CardImport
{
    PersonaCard card;
    LorebookImport lorebook;
    // Alternate (and group-only) greetings, which have no place in a card.
    int greetingsLeftOut = 0;
    // Other non-empty fields with no place: creator notes, tags, system
    // prompt, post-history instructions, extensions, …
    int fieldsLeftOut = 0;
};

} // namespace korva
