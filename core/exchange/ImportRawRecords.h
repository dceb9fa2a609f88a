#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korva {

// One message as found in a foreign file, before it is mapped.
struct RawMessage
{
    QString role; // trimmed, case as found; empty when none
    QString text; // trimmed; empty when none
    std::optional<QString> reasoning;
    std::optional<QDateTime> createdAt;
    std::optional<double> sortIndex;
};

// One session as found in a foreign file, before it is mapped.
struct RawSession
{
    std::optional<QString> externalId;
    QString title; // trimmed; empty when none
    std::optional<QString> mode;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QList<RawMessage> messages;
};

// How a file's raw messages become ours.
enum class MessageRules {
    // Exports of the companion app and the like: an assistant message may be
    // empty, messages are put in time order, and a titled session without
    // messages is still kept.
    companion,
    // Exports of chat services: the source's order stands, no empty message
    // is kept, and a conversation without a message is invalid.
    chatService,
};

// What shape recognition found in the file.
struct Extracted
{
    QList<RawSession> sessions;
    QString format; // label of the recognised shape
    QString diagnostic; // shown only when sessions is empty
    MessageRules rules = MessageRules::companion;
    // Messages lost before they could be told apart (a damaged line).
    qint64 unreadableMessages = 0;
};

} // namespace korva
