#include "FakeReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korva::test {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray deltaEvent(const char *key, const QString &value, const QByteArray &lineEnd)
{
    const QJsonObject delta{{QLatin1String(key), value}};
    const QJsonObject choice{{"index", 0}, {"delta", delta}};
    const QJsonObject event{{"object", "chat.completion.chunk"}, {"choices", QJsonArray{choice}}};
    return FakeReply::dataLine(compact(event), lineEnd) + lineEnd;
}

} // namespace

FakeReply::FakeReply(int status)
    : m_status(status)
{ }

FakeReply &FakeReply::header(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
    return *this;
}

FakeReply &FakeReply::contentType(const QByteArray &value)
{
    return header("Content-Type", value);
}

FakeReply &FakeReply::framing(Framing framing)
{
    m_framing = framing;
    return *this;
}

FakeReply &FakeReply::chunk(const QByteArray &bytes, int delayMs)
{
    m_pieces.append({bytes, delayMs});
    return *this;
}

FakeReply &FakeReply::thenStall()
{
    m_ending = Ending::Stall;
    return *this;
}

FakeReply &FakeReply::thenDrop()
{
    m_ending = Ending::Drop;
    return *this;
}

FakeReply FakeReply::json(int status, const QByteArray &body)
{
    return text(status, "application/json", body);
}

FakeReply FakeReply::text(int status, const QByteArray &contentType, const QByteArray &body)
{
    FakeReply reply(status);
    reply.contentType(contentType).chunk(body);
    return reply;
}

FakeReply FakeReply::chatAnswer(const QString &content)
{
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", "stop"}};
    return json(200, compact({{"object", "chat.completion"}, {"choices", QJsonArray{choice}}}));
}

FakeReply FakeReply::modelList(const QStringList &ids)
{
    QJsonArray data;
    for (const QString &id : ids)
        data.append(QJsonObject{{"id", id}, {"object", "model"}});
    return json(200, compact({{"object", "list"}, {"data", data}}));
}

FakeReply FakeReply::eventStream()
{
    FakeReply reply(200);
    reply.contentType("text/event-stream; charset=utf-8").framing(Framing::Chunked);
    return reply;
}

FakeReply FakeReply::streamOf(const QStringList &pieces, int delayMs, const QByteArray &lineEnd)
{
    FakeReply reply = eventStream();
    for (const QString &piece : pieces)
        reply.chunk(contentEvent(piece, lineEnd), delayMs);
    reply.chunk(doneEvent(lineEnd), delayMs);
    return reply;
}

FakeReply FakeReply::silence()
{
    FakeReply reply(200);
    reply.m_sendsHead = false;
    reply.m_ending = Ending::Stall;
    return reply;
}

FakeReply FakeReply::raw(const QByteArray &bytes)
{
    FakeReply reply(0);
    reply.m_raw = true;
    reply.m_framing = Framing::UntilClose;
    reply.chunk(bytes);
    return reply;
}

QByteArray FakeReply::contentEvent(const QString &piece, const QByteArray &lineEnd)
{
    return deltaEvent("content", piece, lineEnd);
}

QByteArray FakeReply::reasoningEvent(const QString &reasoning, const QByteArray &lineEnd)
{
    return deltaEvent("reasoning_content", reasoning, lineEnd);
}

QByteArray FakeReply::doneEvent(const QByteArray &lineEnd)
{
    return dataLine("[DONE]", lineEnd) + lineEnd;
}

QByteArray FakeReply::dataLine(const QByteArray &payload, const QByteArray &lineEnd)
{
    return "data: " + payload + lineEnd;
}

} // namespace korva::test
