#include "client/ChatRequestBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korva {

namespace {

QJsonObject messageObject(const QString &role, const QString &content)
{
    return QJsonObject{{QLatin1String("role"), role}, {QLatin1String("content"), content}};
}

} // namespace

QByteArray chatRequestBody(const AppSettings &settings, const QString &systemPrompt,
                           const QList<Message> &messages, WritingMode mode, bool stream)
{
    QJsonArray wire;
    wire.append(messageObject(QStringLiteral("system"), systemPrompt));
    for (const Message &message : messages) {
        if (message.role == Role::system)
            continue;
        // An answer that never came (a crash, a failed reply) is no turn of
        // the conversation, and some services refuse an empty one.
        if (message.role == Role::assistant && message.text.isEmpty())
            continue;
        wire.append(messageObject(rawValue(message.role), message.text));
    }
    const QJsonObject body{
        {QLatin1String("model"), settings.provider.model},
        {QLatin1String("messages"), wire},
        {QLatin1String("temperature"), temperature(mode)},
        {QLatin1String("max_tokens"), settings.maxTokens},
        {QLatin1String("stream"), stream},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace korva
