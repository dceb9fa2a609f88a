#include "records/Session.h"

#include "platform/Graphemes.h"

namespace korva {

namespace {
constexpr qsizetype titleLength = 18;
}

Session::Session(QUuid id, QString title, MessageList messages, WritingMode mode, QDateTime createdAt,
                 QDateTime updatedAt)
    : id(id)
    , title(std::move(title))
    , messages(std::move(messages))
    , mode(mode)
    , createdAt(std::move(createdAt))
    , updatedAt(std::move(updatedAt))
{ }

Session Session::makeNew(WritingMode mode)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return Session(QUuid::createUuid(), QStringLiteral("新会话"), {}, mode, now, now);
}

void Session::retitleFromFirstMessage()
{
    for (const Message &message : std::as_const(messages)) {
        if (message.role != Role::user)
            continue;
        const QString trimmed = message.text.trimmed();
        if (!trimmed.isEmpty())
            title = platform::graphemePrefix(trimmed, titleLength);
        return;
    }
}

} // namespace korva
