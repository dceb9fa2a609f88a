#pragma once

#include "exchange/ImportPieces.h"
#include "exchange/ImportRawRecords.h"

#include <optional>
#include <string_view>

namespace korva {

// A SillyTavern chat file, JSON Lines: a header {user_name, character_name,
// create_date, chat_metadata, …}, then one message a line {name, is_user,
// is_system, send_date, mes, extra, swipes, …}. One conversation titled
// "<character_name> · <date>" (a group chat by its first speaker's name);
// user or character by is_user, system lines
// left out, mes (the swipe shown) as the text and extra.reasoning as its
// reasoning. A line that is not JSON counts as a lost message. Nothing when
// the text is not lines of this kind: its first line must be a header or a
// message, and more must follow.
std::optional<Extracted> sillyTavernChat(PieceReader &pieces, std::string_view utf8);

} // namespace korva
