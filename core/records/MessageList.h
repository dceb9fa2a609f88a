#pragma once

#include "records/Message.h"

#include <QByteArray>
#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

namespace korva {

// A conversation's messages, oldest first. A list read from the sessions
// file may stay in its stored JSON form (compacted) until someone reads it:
// a long history then starts with titles and counts only, and an untouched
// list is saved back as that text, laid out again. Copies share the decoded list;
// changing a copy gives it a list of its own.
class MessageList
{
public:
    using const_iterator = QList<Message>::const_iterator;

    MessageList() = default;
    MessageList(QList<Message> messages)
        : m_messages(std::move(messages))
    { }
    MessageList(std::initializer_list<Message> messages)
        : m_messages(messages)
    { }

    // `source` holds the compact JSON text of an array of `count` messages
    // at [offset, offset + length), already checked to decode.
    static MessageList stored(QByteArray source, qsizetype offset, qsizetype length, qsizetype count);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    // Decodes a stored list on first use.
    const QList<Message> &list() const;
    operator const QList<Message> &() const { return list(); }
    const Message &at(qsizetype index) const { return list().at(index); }
    const Message &operator[](qsizetype index) const { return list().at(index); }
    const Message &first() const { return list().first(); }
    const Message &last() const { return list().last(); }
    const_iterator begin() const { return list().cbegin(); }
    const_iterator end() const { return list().cend(); }

    // A list of this copy's own, no longer tied to the stored text.
    QList<Message> &edit();
    Message &operator[](qsizetype index) { return edit()[index]; }
    void append(const Message &message) { edit().append(message); }
    void removeAt(qsizetype index) { edit().removeAt(index); }
    MessageList &operator<<(const Message &message)
    {
        append(message);
        return *this;
    }

    // The stored compact JSON text while the list is unchanged since it was read.
    std::optional<std::string_view> storedJson() const;

    friend bool operator==(const MessageList &a, const MessageList &b) { return a.list() == b.list(); }

private:
    struct Stored;
    std::shared_ptr<Stored> m_stored;
    QList<Message> m_messages;
};

} // namespace korva
