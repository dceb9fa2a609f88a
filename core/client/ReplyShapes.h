#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva {

// The answer of a whole chat-completion reply: the first choice's message
// content, which must be a string (possibly empty). Nothing for any other
// shape: invalid JSON, no choices, a null or non-string content.
std::optional<QString> readCompleteReply(QByteArrayView json);

// The model identifiers of a model-list reply, in the server's order: the
// string "id" of every object in the "data" array. Any other shape gives an
// empty list, never an error.
QStringList readModelList(QByteArrayView json);

} // namespace korva
