#pragma once

#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace korva {

using KeyList = std::span<const std::string_view>;

// The foreign field names, tried in this order.
namespace keys {
inline constexpr std::string_view sessions[] = {"sessions", "conversations", "chats", "session_list"};
inline constexpr std::string_view messages[] = {"messages", "msgs", "chat_messages", "message_list"};
inline constexpr std::string_view sessionId[] = {"id", "session_id", "sessionId", "uuid", "ext_id", "extId"};
inline constexpr std::string_view sessionTitle[] = {"title", "name", "topic"};
inline constexpr std::string_view sessionMode[] = {"mode", "type"};
inline constexpr std::string_view sessionCreated[] = {"created_at", "createdAt", "created", "time"};
inline constexpr std::string_view sessionUpdated[] = {"updated_at", "updatedAt", "last_message_at", "time"};
inline constexpr std::string_view messageSessionId[]
    = {"session_id", "sessionId", "conversation_id", "chat_id"};
inline constexpr std::string_view messageRole[] = {"role", "author", "sender", "from"};
inline constexpr std::string_view messageText[] = {"content", "text", "message", "body"};
inline constexpr std::string_view messageReasoning[] = {"reasoning", "reasoning_content", "think"};
inline constexpr std::string_view messageTime[] = {"created_at", "createdAt", "time", "timestamp"};
inline constexpr std::string_view messagePosition[] = {"sort_index", "sortIndex", "index", "order"};
// Message trees
inline constexpr std::string_view treeRole[] = {"role"};
inline constexpr std::string_view treeCreated[] = {"create_time"};
inline constexpr std::string_view treeUpdated[] = {"update_time"};
} // namespace keys

// The first key holding a non-blank string (trimmed) or a number (as decimal
// text, integral values without a point; true and false count as 1 and 0).
std::optional<QString> stringLookup(const json::Object &object, KeyList keys);

// The first key whose value instantFromValue() can read.
std::optional<QDateTime> timeLookup(const json::Object &object, KeyList keys);

// The first key holding a number or a string decides: a number gives its
// value, a string its value when the whole string is a number, else nothing.
std::optional<double> numberLookup(const json::Object &object, KeyList keys);

// The first key whose value is an array, even an empty one.
std::optional<json::Array> arrayLookup(const json::Object &object, KeyList keys);

// A time stamp as a number (seconds, or milliseconds above 1e11) or as text.
std::optional<QDateTime> instantFromValue(const json::Value &value);

// A message object of a foreign file.
RawMessage rawMessage(const json::Object &object);

// The order of flat messages within their session: by position when both
// have one, else by time, a missing time counting as the earliest instant.
bool comesBefore(const RawMessage &a, const RawMessage &b);

} // namespace korva
