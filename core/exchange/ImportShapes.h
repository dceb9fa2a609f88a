#pragma once

#include "exchange/ImportFailure.h"
#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

#include <variant>

namespace korva::importing {

// Recognises the shape of a foreign export and collects its raw sessions:
// a root array of session objects, an object with a session list (with
// nested messages or a flat message list), or an object with only a flat
// message list grouped by session id. A root that holds no session
// structure at all is a noSessions failure.
std::variant<Extracted, ImportFailure> extract(const json::Value &root);

} // namespace korva::importing
