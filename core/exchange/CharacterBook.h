#pragma once

#include "exchange/RolePlayRecords.h"
#include "platform/json/JsonValue.h"

namespace korva {

// The lorebook of a Character Card V2 / V3, `data.character_book`, also as
// a file of its own: {name, scan_depth, …, entries: [{keys, content,
// enabled, insertion_order, constant, secondary_keys, position, use_regex,
// extensions, …}]}. insertion_order orders the entries; secondary keys, an
// "after_char" or numbered position, a probability and the recursion flags
// of the extensions are left out and counted. The book's own settings
// (scan depth, token budget, recursion) have no place and are dropped.
LorebookImport characterBook(const json::Object &book);

// Whether an entry object looks like one of a character book (keys or
// content), as opposed to a memory book's.
bool isCharacterBookEntry(const json::Object &entry);

} // namespace korva
