#pragma once

#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

namespace korva {

// A conversation of ChatGPT's data export (or of a browser exporter that
// writes the same form): {title, create_time, update_time, mapping,
// current_node, conversation_id, …}. The branch is the one ending at
// current_node, else at the latest leaf. Only user and assistant messages
// addressed to everyone become messages: their "text" and "multimodal_text"
// parts that are text. System and tool messages, messages hidden from the
// conversation, code and other content are left out; "thoughts" become the
// reasoning of the next answer.
RawSession chatGptConversation(const json::Object &conversation);

} // namespace korva
