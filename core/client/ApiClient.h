#pragma once

#include "client/ApiError.h"
#include "client/ChatCall.h"
#include "client/ModelListCall.h"
#include "client/StreamingCall.h"
#include "records/AppSettings.h"
#include "records/Message.h"
#include "records/WritingMode.h"

#include <QList>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace korva {

// The client of one channel's OpenAI-compatible chat-completions service,
// made for one request from the settings and key current at that moment.
//
// Every call returns a new call object that the caller owns (see ApiCall):
// it finishes asynchronously on the thread's event loop with a result or a
// ClientError. The client itself may be dropped while its calls run.
class ApiClient
{
public:
    using ApiError = korva::ApiError;
    using PieceHandler = StreamingCall::PieceHandler;

    // Inactivity timeouts: the longest wait for further data.
    struct Timeouts
    {
        int chatMs = 90'000;
        int modelsMs = 20'000;
    };

    // `session` is the process-wide manager (sharedNetworkAccess()).
    ApiClient(AppSettings settings, QString apiKey, QNetworkAccessManager &session);

    // When set, replaces the writing mode's system prompt in every request,
    // even when it is empty text.
    const std::optional<QString> &systemOverride() const { return m_systemOverride; }
    void setSystemOverride(std::optional<QString> prompt) { m_systemOverride = std::move(prompt); }

    const Timeouts &timeouts() const { return m_timeouts; }
    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }

    // The answer as one whole reply ("stream": false).
    ChatCall *complete(const QList<Message> &messages, WritingMode mode) const;
    // The answer as it is written: onDelta gets every piece on this thread,
    // in order, as it arrives; answer() is all of them together.
    ChatCall *stream(const QList<Message> &messages, WritingMode mode, PieceHandler onDelta) const;
    // The same with its body made already by chatRequestBody() from this
    // client's settings, with stream set: a long history's body can then be
    // encoded off the window's thread. The system override plays no part.
    ChatCall *streamBody(QByteArray body, PieceHandler onDelta) const;
    // The model identifiers the channel offers. The key is sent as it is,
    // even when empty.
    ModelListCall *listModels() const;

private:
    // Sends a chat request with `body` for `call`, or fails it with noKey
    // or badURL.
    ChatCall *sendChat(ChatCall *call, QByteArray body, bool stream) const;
    std::optional<QUrl> endpoint() const;
    QByteArray body(const QList<Message> &messages, bool stream, WritingMode mode) const;
    QNetworkRequest request(const QUrl &url) const;

    AppSettings m_settings;
    QString m_apiKey;
    QNetworkAccessManager *m_session;
    std::optional<QString> m_systemOverride;
    Timeouts m_timeouts;
};

} // namespace korva
