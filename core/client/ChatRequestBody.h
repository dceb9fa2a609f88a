#pragma once

#include "records/AppSettings.h"
#include "records/Message.h"
#include "records/WritingMode.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva {

// The compact JSON body of a chat-completions request: the channel's model,
// the system prompt followed by every user and assistant message (role and
// text only; system messages and assistant messages without text are left
// out), the mode's temperature, the
// settings' token limit and whether to stream. Nothing else is sent.
QByteArray chatRequestBody(const AppSettings &settings, const QString &systemPrompt,
                           const QList<Message> &messages, WritingMode mode, bool stream);

} // namespace korva
