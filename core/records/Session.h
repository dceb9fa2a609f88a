#pragma once

#include "records/MessageList.h"
#include "records/WritingMode.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace korva {

// One conversation; messages oldest first.
struct Session
{
    QUuid id;
    QString title;
    MessageList messages;
    WritingMode mode = WritingMode::normal;
    QDateTime createdAt;
    QDateTime updatedAt;

    Session() = default;
    Session(QUuid id, QString title, MessageList messages, WritingMode mode, QDateTime createdAt,
            QDateTime updatedAt);

    // A new empty conversation titled "新会话", created and updated now.
    static Session makeNew(WritingMode mode);

    // The title becomes the first 18 user-perceived characters of the first
    // user message, trimmed. No user message, or a blank one: unchanged.
    void retitleFromFirstMessage();

    friend bool operator==(const Session &, const Session &) = default;
};

} // namespace korva
