#include "exchange/SillyTavernChat.h"

#include "exchange/ImportLookups.h"
#include "exchange/ImportTimeStamp.h"
#include "platform/json/JsonError.h"

#include <cstring>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view characterKeys[] = {"character_name"};
constexpr std::string_view nameKeys[] = {"name"};
constexpr std::string_view textKeys[] = {"mes"};
constexpr std::string_view reasoningKeys[] = {"reasoning"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lines of a text one after another, without their surrounding
// blanks; blank lines are passed over.
class Lines
{
public:
    explicit Lines(std::string_view text)
        : m_rest(text)
    { }

    std::optional<std::string_view> next()
    {
        while (!m_rest.empty()) {
            const void *newline = std::memchr(m_rest.data(), '\n', m_rest.size());
            const std::size_t length
                = newline ? std::size_t(static_cast<const char *>(newline) - m_rest.data()) : m_rest.size();
            std::string_view line = m_rest.substr(0, length);
            m_rest.remove_prefix(newline ? length + 1 : length);
            while (!line.empty() && isBlank(line.front()))
                line.remove_prefix(1);
            while (!line.empty() && isBlank(line.back()))
                line.remove_suffix(1);
            if (!line.empty())
                return line;
        }
        return std::nullopt;
    }

    bool hasMore() const
    {
        for (const char c : m_rest) {
            if (!isBlank(c))
                return true;
        }
        return false;
    }

private:
    std::string_view m_rest;
};

bool isTrue(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    return value->isNumber() && value->toDouble() != 0;
}

std::optional<QDateTime> timeOf(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (!value)
        return std::nullopt;
    if (value->isString())
        return instantFromChatLogText(value->toString());
    return instantFromValue(*value);
}

struct Header
{
    QString characterName;
    std::optional<QDateTime> created;
};

} // namespace

std::optional<Extracted> sillyTavernChat(PieceReader &pieces, std::string_view utf8)
{
    Lines lines(utf8);
    const auto first = lines.next();
    if (!first || !lines.hasMore())
        return std::nullopt;

    std::optional<Header> header;
    try {
        const json::Object object = pieces.object(*first);
        if (object.find("mes")) {
            lines = Lines(utf8); // No header: the first line is a message.
        } else if (object.find("character_name") || object.find("user_name")) {
            // Group chats name no one character: their header says "unused".
            QString character = stringLookup(object, characterKeys).value_or(QString());
            if (character == u"unused")
                character.clear();
            header = Header{std::move(character), timeOf(object, "create_date")};
        } else {
            return std::nullopt;
        }
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }

    Extracted result;
    result.rules = MessageRules::chatService;
    RawSession chat;
    QString characterName = header ? header->characterName : QString();
    qint64 lineCount = 0;
    std::optional<QDateTime> firstTime;
    std::optional<QDateTime> lastTime;
    while (const auto line = lines.next()) {
        ++lineCount;
        RawMessage message;
        try {
            const json::Object object = pieces.object(*line);
            if (isTrue(object, "is_system"))
                continue;
            const bool fromUser = isTrue(object, "is_user");
            message.role = fromUser ? u"user"_s : u"assistant"_s;
            message.text = stringLookup(object, textKeys).value_or(QString());
            if (!fromUser) {
                if (characterName.isEmpty())
                    characterName = stringLookup(object, nameKeys).value_or(QString());
                if (const auto extra = object.find("extra"); extra && extra->isObject())
                    message.reasoning = stringLookup(extra->toObject(), reasoningKeys);
            }
            message.createdAt = timeOf(object, "send_date");
        } catch (const json::DecodeError &) {
            ++result.unreadableMessages;
            continue;
        }
        if (message.createdAt) {
            if (!firstTime)
                firstTime = message.createdAt;
            lastTime = message.createdAt;
        }
        chat.messages.append(std::move(message));
    }

    chat.createdAt = header && header->created ? header->created : firstTime;
    chat.updatedAt = lastTime;
    if (characterName.isEmpty())
        characterName = u"SillyTavern"_s;
    chat.title = chat.createdAt
        ? characterName + u" · "_s + chat.createdAt->toLocalTime().toString(u"yyyy-MM-dd"_s)
        : characterName;
    result.sessions.append(std::move(chat));
    result.format = u"SillyTavern 聊天记录（"_s + QString::number(lineCount) + u" 条消息）"_s;
    return result;
}

} // namespace korva
