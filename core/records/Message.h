#pragma once

#include "records/Attachment.h"
#include "records/Role.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace korva {

struct Message
{
    QUuid id;
    Role role = Role::user;
    QString text;
    QDateTime createdAt;
    // The model's reasoning when one is known; kept and saved, never sent.
    std::optional<QString> reasoning;
    QList<Attachment> attachments;

    Message() = default;
    Message(QUuid id, Role role, QString text, QDateTime createdAt, std::optional<QString> reasoning,
            QList<Attachment> attachments);

    friend bool operator==(const Message &, const Message &) = default;
};

} // namespace korva
