#pragma once

#include "exchange/RolePlayRecords.h"
#include "platform/json/JsonValue.h"

namespace korva {

// A memory book: {name, description, entries: [{name, entry, keywords,
// priority, weight, enabled}]}. priority orders the entries (lower first,
// as ours); names and weights are dropped.
LorebookImport memoryBook(const json::Array &entries);

// Whether an entry object looks like one of a memory book.
bool isMemoryBookEntry(const json::Object &entry);

} // namespace korva
