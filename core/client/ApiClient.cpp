#include "client/ApiClient.h"

#include "client/ChatRequestBody.h"
#include "client/CompletionCall.h"
#include "client/HttpStreamReply.h"
#include "client/ReplyLimits.h"
#include "client/ServiceAddress.h"
#include "prompts/Prompts.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace korva {

ApiClient::ApiClient(AppSettings settings, QString apiKey, QNetworkAccessManager &session)
    : m_settings(std::move(settings))
    , m_apiKey(std::move(apiKey))
    , m_session(&session)
{ }

ChatCall *ApiClient::complete(const QList<Message> &messages, WritingMode mode) const
{
    return sendChat(new CompletionCall, body(messages, false, mode), false);
}

ChatCall *ApiClient::stream(const QList<Message> &messages, WritingMode mode, PieceHandler onDelta) const
{
    return sendChat(new StreamingCall(std::move(onDelta)), body(messages, true, mode), true);
}

ChatCall *ApiClient::streamBody(QByteArray body, PieceHandler onDelta) const
{
    return sendChat(new StreamingCall(std::move(onDelta)), std::move(body), true);
}

ModelListCall *ApiClient::listModels() const
{
    auto *call = new ModelListCall;
    const auto url = serviceAddress(m_settings.provider.baseURL, u"/models");
    if (!url) {
        call->failBeforeSending(ApiError::badURL());
        return call;
    }
    call->start(m_session->get(request(*url)), m_apiKey, m_timeouts.modelsMs);
    return call;
}

ChatCall *ApiClient::sendChat(ChatCall *call, QByteArray content, bool stream) const
{
    if (m_apiKey.isEmpty()) {
        call->failBeforeSending(ApiError::noKey());
        return call;
    }
    const std::optional<QUrl> url = endpoint();
    if (!url) {
        call->failBeforeSending(ApiError::badURL());
        return call;
    }
    QNetworkRequest head = request(*url);
    head.setRawHeader("Content-Type", "application/json");
    // A stream is read on a connection of its own: Qt's manager reads an
    // unbuffered plain socket on its own thread, which for a stream of
    // small pieces costs several system calls and a thread wakeup a piece.
    QNetworkReply *reply = stream && HttpStreamReply::carries(*url)
        ? new HttpStreamReply(QNetworkAccessManager::PostOperation, head, std::move(content))
        : m_session->post(head, content);
    call->start(reply, m_apiKey, m_timeouts.chatMs);
    return call;
}

std::optional<QUrl> ApiClient::endpoint() const
{
    return serviceAddress(m_settings.provider.baseURL, u"/chat/completions");
}

QByteArray ApiClient::body(const QList<Message> &messages, bool stream, WritingMode mode) const
{
    const QString systemPrompt = m_systemOverride ? *m_systemOverride : Prompts::system(mode);
    return chatRequestBody(m_settings, systemPrompt, messages, mode, stream);
}

QNetworkRequest ApiClient::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    // The key goes to the channel's own origin only: a redirect to another
    // host, port or scheme is not followed, and a few on the same origin are.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    const QByteArray authorization = "Bearer " + m_apiKey.toUtf8();
    // A line break would end the header and smuggle in others: such a key is
    // not sent at all, and the service answers as it does to a missing key.
    if (!authorization.contains('\r') && !authorization.contains('\n') && !authorization.contains('\0'))
        request.setRawHeader("Authorization", authorization);
    return request;
}

} // namespace korva
