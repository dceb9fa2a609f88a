#include "records/MessageList.h"

#include "records/RecordsJson.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace korva {

struct MessageList::Stored
{
    QByteArray source;
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype count = 0;
    std::once_flag decodeOnce;
    std::atomic<bool> isDecoded = false;
    QList<Message> decoded;

    std::string_view text() const { return std::string_view(source.constData() + offset, size_t(length)); }
};

MessageList MessageList::stored(QByteArray source, qsizetype offset, qsizetype length, qsizetype count)
{
    MessageList messages;
    messages.m_stored = std::make_shared<Stored>();
    messages.m_stored->source = std::move(source);
    messages.m_stored->offset = offset;
    messages.m_stored->length = length;
    messages.m_stored->count = count;
    return messages;
}

qsizetype MessageList::size() const
{
    if (!m_stored)
        return m_messages.size();
    return m_stored->isDecoded ? m_stored->decoded.size() : m_stored->count;
}

const QList<Message> &MessageList::list() const
{
    if (!m_stored)
        return m_messages;
    Stored &stored = *m_stored;
    // Copies on several threads (a save encodes in two halves) may ask at once.
    std::call_once(stored.decodeOnce, [&stored] {
        try {
            stored.decoded = messagesFromJson(stored.text());
        } catch (const std::exception &) {
            // The text was checked when it was read; should it still fail,
            // the list reads as empty and the stored text is saved unchanged.
            stored.decoded.clear();
        }
        stored.isDecoded = true;
    });
    return stored.decoded;
}

QList<Message> &MessageList::edit()
{
    if (m_stored) {
        m_messages = list();
        m_stored.reset();
    }
    return m_messages;
}

std::optional<std::string_view> MessageList::storedJson() const
{
    if (!m_stored)
        return std::nullopt;
    return m_stored->text();
}

} // namespace korva
