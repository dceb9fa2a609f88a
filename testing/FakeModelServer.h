#pragma once

#include "FakeReply.h"
#include "RecordedRequest.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTcpServer>

namespace korva::test {

// An OpenAI-compatible model service on 127.0.0.1 for tests. Each request
// that arrives takes the next scripted reply in order (a 500 with the body
// "no scripted reply" when none is left) and is recorded as received.
// It runs on the thread that made it, so the test's event loop drives both
// the client and the server.
class FakeModelServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeModelServer(QObject *parent = nullptr);
    ~FakeModelServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT", the base address a channel would carry.
    QString baseUrl() const;

    void enqueue(const FakeReply &reply);
    int pendingReplies() const { return int(m_replies.size()); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Waits until `count` requests have arrived; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // Closes every open connection, stalled ones included.
    void dropConnections();
    // Connections not yet closed by either side. Once a client has closed
    // its connection, nothing more reaches it from there.
    int openConnections() const;

signals:
    void requestReceived(const korva::test::RecordedRequest &request);

private:
    friend class FakeConnection;
    FakeReply takeReply(const RecordedRequest &request);

    QTcpServer m_server;
    QQueue<FakeReply> m_replies;
    QList<RecordedRequest> m_requests;
};

} // namespace korva::test
