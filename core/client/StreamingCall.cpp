#include "client/StreamingCall.h"

#include "client/EventLine.h"
#include "client/ReplyShapes.h"

#include <QPointer>

namespace korva {

StreamingCall::StreamingCall(PieceHandler onDelta)
    : m_onDelta(std::move(onDelta))
{
}

void StreamingCall::decideReading()
{
    if (!isSuccessStatus(responseStatus()))
        m_reading = Reading::errorBody;
    else if (responseHeader("Content-Type").contains("event-stream"))
        m_reading = Reading::events;
    else
        m_reading = Reading::wholeReply;
}

void StreamingCall::bytesArrived(const QByteArray &bytes)
{
    if (m_reading == Reading::undecided)
        decideReading();
    m_lines.feed(bytes, [this](QByteArrayView line) { return takeLine(line); });
}

bool StreamingCall::takeLine(QByteArrayView line)
{
    if (m_reading != Reading::events) {
        m_joinedLines += QString::fromUtf8(line);
        return true;
    }
    client::EventLine event = client::readEventLine(line);
    switch (event.kind) {
    case client::EventLine::Kind::ignored:
        return true;
    case client::EventLine::Kind::piece:
        m_answerSoFar += event.piece;
        return deliver(event.piece);
    case client::EventLine::Kind::done:
        endEvents();
        return false;
    }
    return true;
}

bool StreamingCall::deliver(const QString &piece)
{
    const QPointer<StreamingCall> alive(this);
    if (m_onDelta)
        m_onDelta(piece);
    return alive && !isFinished();
}

void StreamingCall::endEvents()
{
    if (m_answerSoFar.isEmpty())
        fail(ApiError::decoding(ApiError::emptyStreamDetail()));
    else
        succeed(m_answerSoFar);
}

void StreamingCall::replyEnded(int status)
{
    if (m_reading == Reading::undecided)
        decideReading();
    if (!m_lines.finish([this](QByteArrayView line) { return takeLine(line); }))
        return;
    switch (m_reading) {
    case Reading::undecided:
    case Reading::events:
        endEvents();
        return;
    case Reading::errorBody:
        fail(ApiError::http(status, withoutKey(m_joinedLines)));
        return;
    case Reading::wholeReply:
        break;
    }
    const std::optional<QString> answer = client::readCompleteReply(m_joinedLines.toUtf8());
    if (!answer) {
        fail(ApiError::unreadableReply(withoutKey(m_joinedLines)));
        return;
    }
    if (deliver(*answer))
        succeed(*answer);
}

} // namespace korva
