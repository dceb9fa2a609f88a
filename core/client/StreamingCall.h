#pragma once

#include "client/AnswerKeyMask.h"
#include "client/ChatCall.h"
#include "client/EventLineReader.h"

#include <QString>

#include <functional>
#include <optional>

namespace korva {

// A chat request with "stream": true. An event-stream reply is read line by
// line as it arrives and every content piece goes to the piece handler at
// once, in order; the answer is all pieces together. A server that answers
// with one whole JSON reply instead is read as such, and its answer goes to
// the handler once.
//
// The request's key is masked in what the handler gets; where a piece ends
// in what could be the start of the key, that end goes on with the next
// piece. An answer that passes 4 MB stops there: the handler has had the
// answer up to the limit, and the call fails as too long.
class StreamingCall final : public ChatCall
{
    Q_OBJECT
public:
    using PieceHandler = std::function<void(const QString &piece)>;

    explicit StreamingCall(PieceHandler onDelta);

protected:
    void bytesArrived(QByteArrayView bytes) override;
    void replyEnded(int status) override;

private:
    enum class Reading {
        undecided,
        events,
        wholeReply,
        errorBody
    };

    void decideReading();
    // False when reading must stop (the stream is done, or the call ended
    // or was deleted by the piece handler).
    bool takeLine(QByteArrayView line);
    // Adds text to the answer and hands it on, up to the longest answer;
    // false as for takeLine.
    bool deliver(const QString &text);
    // Calls the piece handler; false when it ended or deleted the call.
    bool handOn(const QString &text);
    void endEvents();
    // The error body or whole reply, read to its end or, when `cut`, as far
    // as it is taken.
    void endJoined(int status, bool cut);

    PieceHandler m_onDelta;
    EventLineReader m_lines;
    std::optional<AnswerKeyMask> m_keyMask;
    Reading m_reading = Reading::undecided;
    QString m_answerSoFar; // event stream
    qsizetype m_answerBytes = 0;
    QByteArray m_joinedLines; // whole reply or error body, without line breaks
};

} // namespace korva
