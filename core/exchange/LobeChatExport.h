#pragma once

#include "exchange/ImportPieces.h"
#include "exchange/ImportRawRecords.h"

#include <optional>
#include <string_view>

namespace korva {

// LobeChat's export: {exportType, state: {sessions, topics, messages, …},
// version}; stateText is the state object. One conversation per topic, and
// one per session for its messages outside any topic, titled by the
// session's own title. User and assistant messages only, in time order:
// tool and system messages and those of a thread are left out. Each list
// entry is read on its own; a damaged message is counted as lost. Nothing
// when the state holds no list of messages, topics or sessions.
std::optional<Extracted> lobeChatExport(PieceReader &pieces, std::string_view stateText);

} // namespace korva
