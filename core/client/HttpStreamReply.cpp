#include "client/HttpStreamReply.h"

#include "client/HttpRequestWriter.h"
#include "client/HttpTransportFailure.h"
#include "client/ReplyLimits.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpSocket>

#include <cstring>
#include <utility>

namespace korva {

namespace {

// The bytes taken from the socket at a time.
constexpr qsizetype socketReadBytes = 64 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isTls(const QUrl &url)
{
    return url.scheme() == QLatin1String("https");
}

int portOf(const QUrl &url)
{
    return url.port(isTls(url) ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && portOf(a) == portOf(b);
}

QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return "GET";
}

} // namespace

HttpStreamReply::HttpStreamReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                                 QByteArray body, QObject *parent)
    : QNetworkReply(parent)
    , m_method(methodOf(operation, request))
    , m_body(std::move(body))
    , m_url(request.url())
{
    setRequest(request);
    setOperation(operation);
    setUrl(m_url);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_inbox.resize(socketReadBytes);
    QMetaObject::invokeMethod(this, &HttpStreamReply::connectToUrl, Qt::QueuedConnection);
}

HttpStreamReply::~HttpStreamReply()
{
    m_ended = true;
    dropSocket();
}

bool HttpStreamReply::carries(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || isTls(url);
}

void HttpStreamReply::connectToUrl()
{
    if (m_ended)
        return;
    if (isTls(m_url)) {
        if (!QSslSocket::supportsSsl()) {
            failWith(SslHandshakeFailedError,
                     QStringLiteral("这台电脑上没有可用的 TLS 库，无法建立加密连接"));
            return;
        }
        m_socket = new QSslSocket(this);
    } else {
        m_socket = new QTcpSocket(this);
    }
    // The socket holds at most this much unread; readSocket() takes it
    // only as far as the body has room.
    m_socket->setReadBufferSize(readBufferBytes);
    connect(m_socket, &QAbstractSocket::readyRead, this, &HttpStreamReply::readSocket);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpStreamReply::peerClosed);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpStreamReply::socketFailed);
    connect(m_socket, &QIODevice::bytesWritten, this, [this](qint64 written) {
        Q_UNUSED(written);
        emit uploadProgress(-1, -1);
    });
    const QString host = m_url.host();
    if (auto *tls = qobject_cast<QSslSocket *>(m_socket)) {
        connect(tls, &QSslSocket::encrypted, this, &HttpStreamReply::sendRequest);
        tls->connectToHostEncrypted(host, quint16(portOf(m_url)));
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, &HttpStreamReply::sendRequest);
        m_socket->connectToHost(host, quint16(portOf(m_url)));
    }
}

void HttpStreamReply::sendRequest()
{
    HttpHeaders headers;
    const QNetworkRequest &sent = request();
    for (const QByteArray &name : sent.rawHeaderList()) {
        // A POST turned into a GET by a redirect carries no body to describe.
        if (m_body.isEmpty() && name.compare("Content-Type", Qt::CaseInsensitive) == 0 && m_method == "GET")
            continue;
        headers.append({name, sent.rawHeader(name)});
    }
    m_socket->write(httpRequestHead(m_method, m_url, headers, m_body.size()) + m_body);
}

qint64 HttpStreamReply::bodyRoom() const
{
    const qint64 limit = readBufferSize() > 0 ? readBufferSize() : readBufferBytes;
    return limit - waiting();
}

void HttpStreamReply::readSocket()
{
    m_readQueued = false;
    if (m_ended || !m_socket)
        return;
    const qsizetype before = waiting();
    while (m_parser.stage() == HttpResponseParser::Stage::head
           || m_parser.stage() == HttpResponseParser::Stage::body) {
        const qint64 room = bodyRoom();
        if (room <= 0)
            break;
        const qint64 got = m_socket->read(m_inbox.data(), qMin<qint64>(room, m_inbox.size()));
        if (got <= 0)
            break;
        m_parser.feed(QByteArrayView(m_inbox.constData(), got), m_decoded);
        if (!m_headTaken && m_parser.hasHead() && !takeHead())
            return;
    }
    if (m_peerClosed && m_socket->bytesAvailable() == 0)
        m_parser.finishAtClose();
    if (m_parser.stage() == HttpResponseParser::Stage::failed) {
        const HttpTransportFailure failure
            = responseFailure(m_parser.fault(), m_parser.closedBeforeAnyByte());
        failWith(failure.code, failure.text);
        return;
    }
    if (m_parser.stage() == HttpResponseParser::Stage::complete) {
        complete();
        return;
    }
    if (waiting() > before)
        emit readyRead();
}

void HttpStreamReply::readSocketSoon()
{
    if (m_readQueued || m_ended)
        return;
    m_readQueued = true;
    QMetaObject::invokeMethod(this, &HttpStreamReply::readSocket, Qt::QueuedConnection);
}

void HttpStreamReply::peerClosed()
{
    if (m_peerClosed)
        return;
    m_peerClosed = true;
    readSocket();
}

void HttpStreamReply::socketFailed(QAbstractSocket::SocketError error)
{
    if (m_ended || !m_socket)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        peerClosed();
        return;
    }
    const HttpTransportFailure failure = socketFailure(error, m_socket->errorString());
    failWith(failure.code, failure.text);
}

bool HttpStreamReply::takeHead()
{
    m_headTaken = true;
    const int status = m_parser.status();
    const QByteArray location = m_parser.header("Location");
    const bool manual = request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        == QNetworkRequest::ManualRedirectPolicy;
    if (isRedirect(status) && !location.isEmpty() && !manual) {
        const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
        if (!sameOrigin(m_url, target)) {
            publishHead();
            failWith(InsecureRedirectError, QCoreApplication::translate("QHttp", "Insecure redirect"));
            return false;
        }
        if (m_redirects >= request().maximumRedirectsAllowed()) {
            publishHead();
            failWith(TooManyRedirectsError, QCoreApplication::translate("QHttp", "Too many redirects"));
            return false;
        }
        return followRedirect(target);
    }
    publishHead();
    return !m_ended;
}

bool HttpStreamReply::followRedirect(const QUrl &target)
{
    const int status = m_parser.status();
    ++m_redirects;
    if (status == 303 || ((status == 301 || status == 302) && m_method == "POST")) {
        m_method = "GET";
        m_body.clear();
        setOperation(QNetworkAccessManager::GetOperation);
    }
    dropSocket();
    m_parser = HttpResponseParser();
    m_decoded.clear();
    m_readFrom = 0;
    m_headTaken = false;
    m_peerClosed = false;
    m_url = target;
    setUrl(target);
    emit redirected(target);
    if (!m_ended)
        connectToUrl();
    return false;
}

void HttpStreamReply::publishHead()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_parser.status());
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_parser.reason()));
    for (const auto &[name, value] : m_parser.headers()) {
        Q_UNUSED(value);
        setRawHeader(name, m_parser.header(name));
    }
    emit metaDataChanged();
}

qint64 HttpStreamReply::bytesAvailable() const
{
    return waiting() + QNetworkReply::bytesAvailable();
}

void HttpStreamReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    if (m_socket && m_socket->bytesAvailable() > 0)
        readSocketSoon();
}

qint64 HttpStreamReply::readData(char *data, qint64 maxSize)
{
    const qsizetype taken = qsizetype(qMin<qint64>(maxSize, waiting()));
    if (taken == 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_decoded.constData() + m_readFrom, size_t(taken));
    m_readFrom += taken;
    if (m_readFrom == m_decoded.size()) {
        m_decoded.resize(0);
        m_readFrom = 0;
    } else if (m_readFrom >= socketReadBytes) {
        m_decoded.remove(0, m_readFrom);
        m_readFrom = 0;
    }
    // Bytes the socket held back for want of room can come now.
    if (m_socket && (m_socket->bytesAvailable() > 0 || m_peerClosed))
        readSocketSoon();
    return taken;
}

void HttpStreamReply::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    // We may be inside one of the socket's own signals.
    socket->deleteLater();
}

void HttpStreamReply::complete()
{
    dropSocket();
    end();
}

void HttpStreamReply::failWith(NetworkError code, const QString &text)
{
    if (m_ended)
        return;
    setError(code, text);
    dropSocket();
    emit errorOccurred(code);
    end();
}

void HttpStreamReply::end()
{
    if (m_ended)
        return;
    m_ended = true;
    setFinished(true);
    emit finished();
}

void HttpStreamReply::abort()
{
    if (m_ended)
        return;
    setError(OperationCanceledError,
             QCoreApplication::translate("QNetworkReplyHttpImpl", "Operation canceled"));
    dropSocket();
    m_ended = true;
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

} // namespace korva
