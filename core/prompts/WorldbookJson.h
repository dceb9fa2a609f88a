#pragma once

#include "prompts/WorldbookEntry.h"

#include <QByteArray>
#include <QList>

namespace korva {

// "worldbook.json": an array of entries, pretty-printed with sorted keys.
// Reading needs every key; it throws json::DecodeError otherwise.
QByteArray worldbookEntriesToJson(const QList<WorldbookEntry> &entries);
QList<WorldbookEntry> worldbookEntriesFromJson(const QByteArray &utf8);

} // namespace korva
