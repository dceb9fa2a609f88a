#pragma once

#include "exchange/ImportPieces.h"
#include "exchange/ImportRawRecords.h"

#include <optional>
#include <string_view>
#include <vector>

namespace korva {

// The data exports of DeepSeek and ChatGPT: conversations kept as message
// trees, in a root array or (a conversation saved on its own) as the root
// object. Which service wrote the file is read from its first conversation
// that parses; a file of neither gives nothing, and stays with the shapes
// of the companion app.

// A root array's object elements. Each conversation is read on its own: one
// that is damaged (not JSON, or without a tree) is invalid, the others come in.
std::optional<Extracted> conversationArrayExport(PieceReader &pieces,
                                                 const std::vector<std::string_view> &conversations);

// A root object that is itself one conversation.
std::optional<Extracted> singleConversationExport(const json::Object &root);

} // namespace korva
