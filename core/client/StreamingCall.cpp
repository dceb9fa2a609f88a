#include "client/StreamingCall.h"

#include "client/EventLine.h"
#include "client/ReplyLimits.h"
#include "client/ReplyShapes.h"
#include "client/Utf8Text.h"

#include <QPointer>

namespace korva {

StreamingCall::StreamingCall(PieceHandler onDelta)
    : m_onDelta(std::move(onDelta))
    , m_lines(maxEventLineBytes)
{ }

void StreamingCall::decideReading()
{
    if (!isSuccessStatus(responseStatus()))
        m_reading = Reading::errorBody;
    else if (responseHeader("Content-Type").contains("event-stream"))
        m_reading = Reading::events;
    else
        m_reading = Reading::wholeReply;
    m_keyMask.emplace(requestKey());
}

void StreamingCall::bytesArrived(QByteArrayView bytes)
{
    if (m_reading == Reading::undecided)
        decideReading();
    if (m_reading == Reading::events) {
        // After `stopped` the call may be gone: nothing of it is touched.
        if (m_lines.feed(bytes, [this](QByteArrayView line) { return takeLine(line); })
            == EventLineReader::Fed::lineTooLong)
            fail(ApiError::decoding(ApiError::longLineDetail()));
        return;
    }
    // The lines joined with nothing in between: the bytes without line breaks.
    QByteArray text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        if (byte != '\n' && byte != '\r')
            text.append(byte);
    }
    const int status = responseStatus();
    if (!collectWithin(m_joinedLines, text, bodyLimit(status)))
        endJoined(status, true);
}

bool StreamingCall::takeLine(QByteArrayView line)
{
    EventLine event = readEventLine(line);
    switch (event.kind) {
    case EventLine::Kind::ignored:
        return true;
    case EventLine::Kind::piece:
        return deliver(m_keyMask->pass(event.piece));
    case EventLine::Kind::done:
        endEvents();
        return false;
    }
    return true;
}

bool StreamingCall::handOn(const QString &text)
{
    const QPointer<StreamingCall> alive(this);
    if (m_onDelta)
        m_onDelta(text);
    return alive && !isFinished();
}

bool StreamingCall::deliver(const QString &text)
{
    if (text.isEmpty())
        return true;
    const qsizetype bytes = utf8Length(text);
    const bool fits = m_answerBytes + bytes <= maxAnswerBytes;
    const QString taken = fits ? text : utf8Prefix(text, maxAnswerBytes - m_answerBytes).toString();
    m_answerBytes += fits ? bytes : utf8Length(taken);
    m_answerSoFar += taken;
    if (!taken.isEmpty() && !handOn(taken))
        return false;
    if (!fits) {
        fail(ApiError::tooLong());
        return false;
    }
    return true;
}

void StreamingCall::endEvents()
{
    if (!deliver(m_keyMask->finish()))
        return;
    if (m_answerSoFar.isEmpty())
        fail(ApiError::decoding(ApiError::emptyStreamDetail()));
    else
        succeed(m_answerSoFar);
}

void StreamingCall::endJoined(int status, bool cut)
{
    if (m_reading == Reading::errorBody) {
        fail(ApiError::http(status, withoutKey(QString::fromUtf8(m_joinedLines))));
        return;
    }
    // A whole reply cut at the limit was longer than any answer taken.
    if (cut) {
        fail(ApiError::tooLong());
        return;
    }
    const std::optional<QString> answer = readCompleteReply(m_joinedLines);
    if (!answer) {
        fail(ApiError::unreadableReply(withoutKey(QString::fromUtf8(m_joinedLines))));
        return;
    }
    // Handed on once, even when empty.
    const QString masked = m_keyMask->masked(*answer);
    if (masked.isEmpty()) {
        if (handOn(masked))
            succeed(masked);
        return;
    }
    if (deliver(masked))
        succeed(m_answerSoFar);
}

void StreamingCall::replyEnded(int status)
{
    if (m_reading == Reading::undecided)
        decideReading();
    if (m_reading == Reading::events) {
        if (m_lines.finish([this](QByteArrayView line) { return takeLine(line); })
            == EventLineReader::Fed::more)
            endEvents();
        return;
    }
    endJoined(status, false);
}

} // namespace korva
