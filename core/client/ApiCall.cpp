#include "client/ApiCall.h"

#include "platform/KeyMask.h"

#include <QNetworkReply>
#include <QTimer>

namespace korva {

namespace {

// Errors of the connection itself, below HTTP (refused, host not found,
// closed, TLS, timeouts, proxies), as opposed to the error codes Qt derives
// from an HTTP status.
bool isConnectionError(QNetworkReply::NetworkError code)
{
    return code > QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied;
}

} // namespace

ApiCall::~ApiCall()
{
    releaseReply();
}

void ApiCall::cancel()
{
    if (m_finished)
        return;
    fail(ClientError::cancelled());
}

void ApiCall::start(QNetworkReply *reply, const QString &key)
{
    m_key = key;
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &ApiCall::pump);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_replyDone = true;
        pump();
    });
}

QString ApiCall::withoutKey(QString text) const
{
    if (!m_key.isEmpty())
        text.replace(m_key, platform::maskedKey(m_key));
    return text;
}

void ApiCall::failBeforeSending(ApiError error)
{
    QTimer::singleShot(0, this, [this, error = std::move(error)] {
        if (!m_finished)
            fail(error);
    });
}

void ApiCall::bytesArrived(const QByteArray &bytes)
{
    m_body += bytes;
}

QByteArray ApiCall::responseHeader(const QByteArray &name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

int ApiCall::responseStatus() const
{
    if (!m_reply)
        return 0;
    // Qt gives file replies a status of 200 too; only HTTP has one.
    const QString scheme = m_reply->url().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return 0;
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Hands the bytes that have arrived to the subclass and, once the reply is
// complete, ends the call. A callback that spins an event loop may bring us
// back here; the outer round then carries on, so bytes keep their order.
void ApiCall::pump()
{
    if (m_pumping)
        return;
    m_pumping = true;
    const QPointer<ApiCall> alive(this);
    while (!m_finished && m_reply) {
        if (m_reply->bytesAvailable() > 0) {
            bytesArrived(m_reply->readAll());
            if (!alive)
                return;
            continue;
        }
        if (m_replyDone)
            endOfReply();
        break;
    }
    if (alive)
        m_pumping = false;
}

void ApiCall::endOfReply()
{
    const QNetworkReply::NetworkError code = m_reply->error();
    if (code == QNetworkReply::OperationCanceledError) {
        // Our own aborts never get here (the reply is let go first), so Qt
        // gave up waiting for data.
        fail(ClientError::timedOut());
        return;
    }
    const int status = responseStatus();
    if (status == 0) {
        if (code != QNetworkReply::NoError)
            fail(ClientError::transport(code, m_reply->errorString()));
        else
            fail(ApiError::decoding(ApiError::noResponseDetail()));
        return;
    }
    // Qt turns an error status into an error code too; the status decides.
    const bool broken = isSuccessStatus(status) ? code != QNetworkReply::NoError
                                                : isConnectionError(code);
    if (broken) {
        fail(ClientError::transport(code, m_reply->errorString()));
        return;
    }
    replyEnded(status);
}

void ApiCall::succeed()
{
    finish();
}

void ApiCall::fail(ClientError error)
{
    m_error = std::move(error);
    finish();
}

void ApiCall::finish()
{
    m_finished = true;
    releaseReply();
    emit finished();
}

void ApiCall::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->setParent(nullptr);
    if (reply->isRunning())
        reply->abort();
    // We may be inside one of the reply's own signals.
    reply->deleteLater();
}

} // namespace korva
