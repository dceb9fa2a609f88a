#include "records/Message.h"

namespace korva {

Message::Message(QUuid id, Role role, QString text, QDateTime createdAt, std::optional<QString> reasoning,
                 QList<Attachment> attachments)
    : id(id)
    , role(role)
    , text(std::move(text))
    , createdAt(std::move(createdAt))
    , reasoning(std::move(reasoning))
    , attachments(std::move(attachments))
{ }

} // namespace korva
