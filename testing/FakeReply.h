#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace korva::test {

// What the fake model server answers to one request: a status line, headers
// and body pieces written one after another, each after its own delay, then
// a chosen ending. Builders return *this so replies read as one expression.
class FakeReply
{
public:
    // How the end of the body is told to the client.
    enum class Framing {
        Length, // Content-Length of all pieces together
        Chunked, // Transfer-Encoding: chunked, one HTTP chunk per piece
        UntilClose, // no length, Connection: close, the server closes at the end
    };

    // What happens after the last piece.
    enum class Ending {
        Complete, // the body ends properly
        Stall, // nothing more is sent, the connection stays open
        Drop, // the connection is closed before the body is complete
    };

    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0;
    };

    explicit FakeReply(int status = 200);

    FakeReply &header(const QByteArray &name, const QByteArray &value);
    FakeReply &contentType(const QByteArray &value);
    FakeReply &framing(Framing framing);
    FakeReply &chunk(const QByteArray &bytes, int delayMs = 0);
    FakeReply &thenStall();
    FakeReply &thenDrop();

    // Ready-made replies.
    static FakeReply json(int status, const QByteArray &body);
    static FakeReply text(int status, const QByteArray &contentType, const QByteArray &body);
    // A whole chat-completion reply whose first choice carries `content`.
    static FakeReply chatAnswer(const QString &content);
    static FakeReply modelList(const QStringList &ids);
    // 200, text/event-stream, chunked, with no pieces yet.
    static FakeReply eventStream();
    // An event stream of content pieces closed by [DONE].
    static FakeReply streamOf(const QStringList &pieces, int delayMs = 0, const QByteArray &lineEnd = "\n");
    // Accepts the request and never answers, not even the status line.
    static FakeReply silence();
    // Writes the bytes as they are instead of an HTTP reply, then closes.
    static FakeReply raw(const QByteArray &bytes);

    // Event-stream building blocks: one event, a blank line after it.
    static QByteArray contentEvent(const QString &piece, const QByteArray &lineEnd = "\n");
    static QByteArray reasoningEvent(const QString &reasoning, const QByteArray &lineEnd = "\n");
    static QByteArray doneEvent(const QByteArray &lineEnd = "\n");
    static QByteArray dataLine(const QByteArray &payload, const QByteArray &lineEnd = "\n");

    int status() const { return m_status; }
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    Framing bodyFraming() const { return m_framing; }
    Ending ending() const { return m_ending; }
    const QList<Piece> &pieces() const { return m_pieces; }
    bool sendsHead() const { return m_sendsHead; }
    bool isRaw() const { return m_raw; }

private:
    int m_status;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    Framing m_framing = Framing::Length;
    Ending m_ending = Ending::Complete;
    QList<Piece> m_pieces;
    bool m_sendsHead = true;
    bool m_raw = false;
};

} // namespace korva::test
