#pragma once

#include "exchange/RolePlayRecords.h"
#include "platform/json/JsonValue.h"

namespace korva {

// A world-info file: {entries: {"0": {uid, key, keysecondary, content,
// constant, disable, order, comment, position, probability, …}, "1": …}},
// entries in the object's order. `order` orders them; secondary keys, a
// position other than the first, a probability and the recursion flags
// are left out and counted; comments and the rest are dropped.
LorebookImport worldInfo(const json::Object &entries);

} // namespace korva
