#pragma once

#include "records/Message.h"

#include <QString>
#include <QUuid>

namespace korva {

// Where streamed answers land: the owner of the conversations. An answer
// finds its message again by ids for every change, since the list may have
// changed under it meanwhile.
class AnswerTarget
{
public:
    struct Place
    {
        qsizetype row = -1; // of the conversation in the list
        qsizetype index = -1; // of the message in the conversation
        bool found() const { return row >= 0 && index >= 0; }
    };

    // Where message `messageId` of conversation `sessionId` is now; nothing
    // found once either is gone. `rowHint` is where the conversation was last
    // seen, looked at first.
    virtual Place find(const QUuid &sessionId, const QUuid &messageId, qsizetype rowHint) const = 0;
    virtual const Message &messageAt(Place place) const = 0;
    // Adds the message at the end of the conversation at `row`.
    virtual void appendMessage(qsizetype row, const Message &message) = 0;
    virtual void appendText(Place place, const QString &text) = 0;
    virtual void removeMessage(Place place) = 0;
    // Saves every conversation.
    virtual void saveConversations() = 0;

protected:
    ~AnswerTarget() = default;
};

} // namespace korva
