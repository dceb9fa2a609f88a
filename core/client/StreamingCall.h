#pragma once

#include "client/ChatCall.h"
#include "client/EventLineReader.h"

#include <QString>

#include <functional>

namespace korva {

// A chat request with "stream": true. An event-stream reply is read line by
// line as it arrives and every content piece goes to the piece handler at
// once, in order, each once; the answer is all pieces together. A server
// that answers with one whole JSON reply instead is read as such, and its
// answer goes to the handler once.
class StreamingCall final : public ChatCall
{
    Q_OBJECT
public:
    using PieceHandler = std::function<void(const QString &piece)>;

    explicit StreamingCall(PieceHandler onDelta);

protected:
    void bytesArrived(const QByteArray &bytes) override;
    void replyEnded(int status) override;

private:
    enum class Reading { undecided, events, wholeReply, errorBody };

    void decideReading();
    // False when reading must stop (the stream is done, or the call ended
    // or was deleted by the piece handler).
    bool takeLine(QByteArrayView line);
    bool deliver(const QString &piece);
    void endEvents();

    PieceHandler m_onDelta;
    client::EventLineReader m_lines;
    Reading m_reading = Reading::undecided;
    QString m_answerSoFar; // event stream
    QString m_joinedLines; // whole reply or error body
};

} // namespace korva
