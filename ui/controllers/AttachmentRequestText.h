#pragma once

#include "records/Attachments.h"
#include "records/Message.h"

#include <QList>
#include <QString>

namespace korva {

// The largest attached text file whose content goes into a request.
inline constexpr qint64 maxInlinedTextBytes = 100 * 1024;

// What the model reads of a message: for a user message with attachments,
// its text, then each attached UTF-8 text file of at most 100 KB after a line
// "[附件：name]", then the [附件] list of all its attachments. Pictures are
// only named. Other messages are sent as they stand.
QString requestText(const Message &message, const Attachments &store);

// The messages with requestText as their text.
QList<Message> requestMessages(const QList<Message> &messages, const Attachments &store);

} // namespace korva
