#pragma once

#include "exchange/ImportFailure.h"
#include "exchange/ImportRawRecords.h"
#include <string_view>
#include <variant>

namespace korva {

// Recognises the shape of a foreign export and collects its raw sessions.
// The companion app's shapes: a root array of session objects, an object
// with a session list (with nested messages or a flat message list), or an
// object with only a flat message list grouped by session id. The chat
// services' exports (DeepSeek, ChatGPT, LobeChat, SillyTavern) are told
// from their content. A root that holds no session structure at all is a
// noSessions failure. The export is read a piece at
// a time (a conversation, a message), never as one tree of the whole file.
// At least json::Document::paddingBytes must be readable past the text's
// end. Throws json::DecodeError when the text is not JSON.
std::variant<Extracted, ImportFailure> extract(std::string_view utf8);

} // namespace korva
