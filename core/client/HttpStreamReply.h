#pragma once

#include "client/HttpResponseParser.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

class QTcpSocket;

namespace korva {

// One HTTP/1.1 request on a connection of its own, read as a network reply.
// The socket is a buffered QTcpSocket (QSslSocket with the system's CA
// store and full certificate checks for https), which goes through the
// application's proxy as QTcpSocket does, and lives on the reply's thread:
// each arrival costs one read of the socket and one pass of our parser,
// with no thread between the socket and the reader.
//
// The request's raw headers are sent as given. Redirects follow the
// request's policy as Qt's manager does for SameOriginRedirectPolicy: at
// most maximumRedirectsAllowed() on the same origin (301/302/303 turn a
// POST into a GET without body, 307/308 send it again); one to another
// origin ends the reply with InsecureRedirectError, the redirect's status
// and its Location header. The decoded body waits for its reader up to
// readBufferSize() (256 KB when unset); past it the socket is not read.
class HttpStreamReply final : public QNetworkReply
{
    Q_OBJECT
public:
    // Starts on the next turn of the event loop.
    HttpStreamReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                    QByteArray body, QObject *parent = nullptr);
    ~HttpStreamReply() override;

    // Whether a reply of this kind can carry a request to `url`.
    static bool carries(const QUrl &url);

    void abort() override;
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void connectToUrl();
    void sendRequest();
    // Reads what the socket holds, as far as there is room for its body.
    void readSocket();
    void readSocketSoon();
    void peerClosed();
    void socketFailed(QAbstractSocket::SocketError error);
    // The head has arrived; false when reading this response stops here.
    bool takeHead();
    bool followRedirect(const QUrl &target);
    void publishHead();
    void dropSocket();
    void complete();
    void failWith(NetworkError code, const QString &text);
    void end();
    qsizetype waiting() const { return m_decoded.size() - m_readFrom; }
    qint64 bodyRoom() const;

    QByteArray m_method;
    QByteArray m_body;
    QUrl m_url;
    QTcpSocket *m_socket = nullptr;
    HttpResponseParser m_parser;
    QByteArray m_decoded; // body bytes not yet read from m_readFrom on
    qsizetype m_readFrom = 0;
    QByteArray m_inbox; // one read's bytes from the socket
    int m_redirects = 0;
    bool m_headTaken = false;
    bool m_peerClosed = false;
    bool m_readQueued = false;
    bool m_ended = false;
};

} // namespace korva
