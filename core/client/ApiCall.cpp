#include "client/ApiCall.h"

#include "client/ReplyLimits.h"
#include "client/Utf8Text.h"
#include "platform/KeyMask.h"

#include <QElapsedTimer>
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

// The bytes taken from the transport at a time.
constexpr qsizetype readChunkBytes = 64 * 1024;
// How long bytes that arrived may wait to be read with those that follow.
constexpr int gatherMs = 4;
// How long one turn of reading may hold the window's thread: a reply that
// arrives faster than it is parsed is read in turns, and the window draws
// between them. A frame also lays out and draws what the turns brought, so
// a turn takes a small part of one.
constexpr qint64 turnMs = 4;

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

void ApiCall::start(QNetworkReply *reply, const QString &key, int quietMs)
{
    m_key = key;
    m_reply = reply;
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (!m_finished)
            fail(ClientError::timedOut());
    });
    m_quiet.start();
    connect(reply, &QNetworkReply::uploadProgress, &m_quiet, qOverload<>(&QTimer::start));
    // The transport holds at most this much unread; pump() keeps it drained.
    reply->setReadBufferSize(readBufferBytes);
    m_drainSoon.setSingleShot(true);
    m_drainSoon.setInterval(gatherMs);
    connect(&m_drainSoon, &QTimer::timeout, this, &ApiCall::pump);
    connect(reply, &QNetworkReply::readyRead, this, &ApiCall::bytesWaiting);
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

void ApiCall::bytesArrived(QByteArrayView bytes)
{
    const int status = responseStatus();
    if (collectWithin(m_body, bytes, bodyLimit(status)))
        return;
    if (isSuccessStatus(status))
        fail(ApiError::tooLong());
    else
        replyEnded(status);
}

bool ApiCall::collectWithin(QByteArray &collected, QByteArrayView bytes, qsizetype limit)
{
    if (collected.size() + bytes.size() <= limit) {
        collected.append(bytes);
        return true;
    }
    collected.append(bytes.first(limit - collected.size()));
    collected.truncate(withoutCutSequence(collected).size());
    return false;
}

qsizetype ApiCall::bodyLimit(int status)
{
    return isSuccessStatus(status) ? maxWholeReplyBytes : maxErrorBodyBytes;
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

void ApiCall::bytesWaiting()
{
    // A turn is due already (a reply read in turns waits for it).
    if (m_drainSoon.isActive())
        return;
    if (m_reply && m_reply->bytesAvailable() >= readChunkBytes)
        pump();
    else
        m_drainSoon.start();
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
    m_drainSoon.stop();
    if (m_readBuffer.isEmpty())
        m_readBuffer.resize(readChunkBytes);
    QElapsedTimer turn;
    turn.start();
    while (!m_finished && m_reply) {
        // Bytes are handed on as they come, a chunk at a time, so the reply
        // is parsed while it is read and never piles up in the transport.
        const qint64 got
            = m_reply->bytesAvailable() > 0 ? m_reply->read(m_readBuffer.data(), m_readBuffer.size()) : 0;
        if (got > 0) {
            m_quiet.start();
            bytesArrived(QByteArrayView(m_readBuffer.constData(), got));
            if (!alive)
                return;
            if (turn.elapsed() >= turnMs && m_reply && m_reply->bytesAvailable() > 0) {
                m_drainSoon.start();
                break;
            }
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
    // The request's redirect policy follows a few redirects on its own
    // origin and refuses the rest; the key never goes along to another one.
    if (code == QNetworkReply::InsecureRedirectError) {
        const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
        const QString shown
            = target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        fail(ApiError::redirectElsewhere(responseStatus(), withoutKey(shown)));
        return;
    }
    if (code == QNetworkReply::TooManyRedirectsError) {
        fail(ApiError::tooManyRedirects(responseStatus()));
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
    const bool broken = isSuccessStatus(status) ? code != QNetworkReply::NoError : isConnectionError(code);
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
    m_quiet.stop();
    m_drainSoon.stop();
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
