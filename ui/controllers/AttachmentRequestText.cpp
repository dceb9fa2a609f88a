#include "AttachmentRequestText.h"

#include <QStringDecoder>

#include <optional>

namespace korva {

namespace {

// The copy's content when it is a text file small enough to send.
std::optional<QString> inlinableText(const Attachment &attachment, const Attachments &store)
{
    if (attachment.kind != AttachmentKind::file)
        return std::nullopt;
    const std::optional<QByteArray> bytes = store.read(attachment, maxInlinedTextBytes);
    if (!bytes || bytes->contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString requestText(const Message &message, const Attachments &store)
{
    if (message.role != Role::user || message.attachments.isEmpty())
        return message.text;
    QString text = message.text;
    for (const Attachment &attachment : message.attachments) {
        if (const auto content = inlinableText(attachment, store)) {
            text += QStringLiteral("\n\n[附件：") + attachment.fileName + QStringLiteral("]\n") + *content;
        }
    }
    return text + Attachments::messageSuffix(message.attachments);
}

QList<Message> requestMessages(const QList<Message> &messages, const Attachments &store)
{
    QList<Message> sent = messages;
    for (Message &message : sent) {
        if (message.role == Role::user && !message.attachments.isEmpty())
            message.text = requestText(message, store);
    }
    return sent;
}

} // namespace korva
