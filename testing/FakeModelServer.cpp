#include "FakeModelServer.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace korva::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 418:
        return "I'm a teapot";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// One client connection: reads requests one after another (keep-alive) and
// plays the scripted reply for each.
class FakeConnection : public QObject
{
public:
    FakeConnection(QTcpSocket *socket, FakeModelServer *server)
        : QObject(server)
        , m_socket(socket)
        , m_server(server)
    {
        m_socket->setParent(this);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            m_input += m_socket->readAll();
            readRequests();
        });
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    ~FakeConnection() override
    {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }

    void drop()
    {
        m_busy = true;
        m_socket->abort();
        deleteLater();
    }

private:
    void readRequests()
    {
        while (!m_busy) {
            const qsizetype headEnd = m_input.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            RecordedRequest request;
            qsizetype bodyLength = 0;
            const QList<QByteArray> lines = m_input.left(headEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                QByteArray line = lines[i];
                if (line.endsWith('\r'))
                    line.chop(1);
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                // Values as sent: trailing spaces of a key must stay visible.
                QByteArray value = line.mid(colon + 1);
                while (value.startsWith(' ') || value.startsWith('\t'))
                    value.remove(0, 1);
                request.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    bodyLength = value.toLongLong();
            }
            const qsizetype total = headEnd + 4 + bodyLength;
            if (m_input.size() < total)
                return;
            request.body = m_input.mid(headEnd + 4, bodyLength);
            m_input.remove(0, total);
            play(m_server->takeReply(request));
        }
    }

    void play(const FakeReply &reply)
    {
        m_busy = true;
        m_reply = reply;
        m_step = 0;
        m_waited = false;
        if (!reply.sendsHead())
            return; // never answer
        if (!reply.isRaw())
            writeHead();
        advance();
    }

    void writeHead()
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status()) + ' '
            + reasonPhrase(m_reply.status()) + "\r\n";
        for (const auto &[name, value] : m_reply.headers())
            head += name + ": " + value + "\r\n";
        switch (m_reply.bodyFraming()) {
        case FakeReply::Framing::Length: {
            qsizetype length = 0;
            for (const FakeReply::Piece &piece : m_reply.pieces())
                length += piece.bytes.size();
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
            break;
        }
        case FakeReply::Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case FakeReply::Framing::UntilClose:
            head += "Connection: close\r\n";
            break;
        }
        head += "\r\n";
        m_socket->write(head);
        m_socket->flush();
    }

    void advance()
    {
        const QList<FakeReply::Piece> &pieces = m_reply.pieces();
        while (m_step < pieces.size()) {
            const FakeReply::Piece &piece = pieces[m_step];
            if (piece.delayMs > 0 && !m_waited) {
                m_waited = true;
                QTimer::singleShot(piece.delayMs, this, [this] { advance(); });
                return;
            }
            m_waited = false;
            writeBody(piece.bytes);
            ++m_step;
        }
        endReply();
    }

    void writeBody(const QByteArray &bytes)
    {
        if (m_reply.bodyFraming() == FakeReply::Framing::Chunked) {
            if (bytes.isEmpty())
                return; // an empty chunk would end the body
            m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        } else {
            m_socket->write(bytes);
        }
        m_socket->flush();
    }

    void endReply()
    {
        switch (m_reply.ending()) {
        case FakeReply::Ending::Stall:
            return;
        case FakeReply::Ending::Drop:
            m_socket->disconnectFromHost();
            return;
        case FakeReply::Ending::Complete:
            break;
        }
        if (m_reply.bodyFraming() == FakeReply::Framing::Chunked)
            m_socket->write("0\r\n\r\n");
        if (m_reply.bodyFraming() == FakeReply::Framing::UntilClose) {
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->flush();
        m_busy = false;
        readRequests();
    }

    QTcpSocket *m_socket;
    FakeModelServer *m_server;
    QByteArray m_input;
    FakeReply m_reply;
    qsizetype m_step = 0;
    bool m_waited = false;
    bool m_busy = false;
};

FakeModelServer::FakeModelServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new FakeConnection(socket, this);
    });
    m_server.listen(QHostAddress::LocalHost);
}

FakeModelServer::~FakeModelServer()
{
    m_server.close();
    qDeleteAll(findChildren<FakeConnection *>(Qt::FindDirectChildrenOnly));
}

QString FakeModelServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeModelServer::enqueue(const FakeReply &reply)
{
    m_replies.enqueue(reply);
}

bool FakeModelServer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeModelServer::dropConnections()
{
    for (FakeConnection *connection : findChildren<FakeConnection *>(Qt::FindDirectChildrenOnly))
        connection->drop();
}

int FakeModelServer::openConnections() const
{
    return int(findChildren<FakeConnection *>(Qt::FindDirectChildrenOnly).size());
}

FakeReply FakeModelServer::takeReply(const RecordedRequest &request)
{
    m_requests.append(request);
    emit requestReceived(request);
    if (!m_replies.isEmpty())
        return m_replies.dequeue();
    return FakeReply::text(500, "text/plain", "no scripted reply");
}

} // namespace korva::test
