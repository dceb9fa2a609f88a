#pragma once

#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

namespace korva {

// A conversation of DeepSeek's web export: {id, title, inserted_at,
// updated_at, mapping}, whose tree nodes hold messages of typed fragments.
bool isDeepSeekConversation(const json::Object &conversation);

// The branch whose leaf was written last, root first. "REQUEST" fragments
// make a user message, "RESPONSE" fragments an answer and "THINK" fragments
// its reasoning, several of a kind joined by a blank line; other fragments
// (searches, tool calls) are no text.
RawSession deepSeekConversation(const json::Object &conversation);

} // namespace korva
