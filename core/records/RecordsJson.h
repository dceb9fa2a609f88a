#pragma once

#include "records/AppSettings.h"
#include "records/Attachment.h"
#include "records/Message.h"
#include "records/Provider.h"
#include "records/Session.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"

#include <QByteArray>
#include <QList>

#include <optional>

#include <string_view>

namespace korva {

// JSON forms of the records. Objects are written with their keys in sorted
// order; instants as whole-second UTC text ("2025-03-14T09:30:05Z"); UUIDs
// upper case; enumerations as their raw value.
//
// Reading throws json::DecodeError; nothing here catches it, so one bad
// element makes the whole list unreadable. Message reading is tolerant key
// by key (absent or null keys take defaults); every other record needs all
// of its keys. A wrong JSON type or an unknown raw value is always an error.

void encode(json::Writer &out, const Attachment &attachment);
void encode(json::Writer &out, const Message &message);
void encode(json::Writer &out, const Session &session);
void encode(json::Writer &out, const QList<Session> &sessions);
void encode(json::Writer &out, const Provider &provider);
void encode(json::Writer &out, const QList<Provider> &providers);
void encode(json::Writer &out, const AppSettings &settings);

Attachment decodeAttachment(const json::Value &value);
Message decodeMessage(const json::Value &value);
Session decodeSession(const json::Value &value);
QList<Session> decodeSessions(const json::Value &value);
Provider decodeProvider(const json::Value &value);
QList<Provider> decodeProviders(const json::Value &value);
AppSettings decodeAppSettings(const json::Value &value);

// Whole texts. Encoding throws json::EncodeError (a NaN temperature);
// decoding throws json::DecodeError.
QByteArray sessionsToJson(const QList<Session> &sessions, json::Style style = json::Style::pretty);
// Reads every message to check the list, then keeps each session's messages
// as their text (MessageList), compacted, until they are needed. Assistant
// messages with nothing in them at the end of a conversation (answers that
// never came: the app crashed while waiting) are dropped.
QList<Session> sessionsFromJson(const QByteArray &utf8);
// The same, keeping the lists' text in utf8's own buffer, which it takes
// (utf8 is then empty) once the text has been read: a long history is held
// once, never copied. When reading fails, utf8 is left as it was.
QList<Session> takeSessionsFromJson(QByteArray &utf8);
// The first conversation of a sessions file from the first bytes of the
// file, read as the whole file would read it: nothing when those bytes do not
// hold all of it, the list is empty, or the conversation is not readable.
std::optional<Session> firstSessionFromJsonHead(QByteArrayView head);
// The text of a JSON array of messages.
QList<Message> messagesFromJson(std::string_view utf8);
QByteArray appSettingsToJson(const AppSettings &settings, json::Style style = json::Style::compact);
AppSettings appSettingsFromJson(const QByteArray &utf8);

} // namespace korva
