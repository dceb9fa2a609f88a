#include "records/RecordsJson.h"

namespace korva {
void encode(json::Writer &, const Attachment &) {}
void encode(json::Writer &, const Message &) {}
void encode(json::Writer &, const Session &) {}
void encode(json::Writer &, const QList<Session> &) {}
void encode(json::Writer &, const Provider &) {}
void encode(json::Writer &, const QList<Provider> &) {}
void encode(json::Writer &, const AppSettings &) {}
Attachment decodeAttachment(const json::Value &) { return {}; }
Message decodeMessage(const json::Value &) { return {}; }
Session decodeSession(const json::Value &) { return {}; }
QList<Session> decodeSessions(const json::Value &) { return {}; }
Provider decodeProvider(const json::Value &) { return {}; }
QList<Provider> decodeProviders(const json::Value &) { return {}; }
AppSettings decodeAppSettings(const json::Value &) { return {}; }
QByteArray sessionsToJson(const QList<Session> &, json::Style) { return {}; }
QList<Session> sessionsFromJson(const QByteArray &) { return {}; }
QByteArray appSettingsToJson(const AppSettings &, json::Style) { return {}; }
AppSettings appSettingsFromJson(const QByteArray &) { return {}; }
} // namespace korva
