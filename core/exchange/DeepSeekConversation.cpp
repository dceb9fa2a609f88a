#include "exchange/DeepSeekConversation.h"

#include "exchange/ImportLookups.h"
#include "exchange/ImportWords.h"
#include "exchange/MessageTree.h"

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view idKeys[] = {"id"};
constexpr std::string_view titleKeys[] = {"title"};
constexpr std::string_view createdKeys[] = {"inserted_at"};
constexpr std::string_view updatedKeys[] = {"updated_at"};
// Messages written before fragments existed.
constexpr std::string_view roleKeys[] = {"role"};
constexpr std::string_view textKeys[] = {"content"};
constexpr std::string_view reasoningKeys[] = {"thinking_content", "reasoning_content"};

std::optional<QDateTime> insertedAt(const json::Object &message)
{
    return timeLookup(message, createdKeys);
}

// Texts of one kind, trimmed, blank ones left out, a blank line between.
void addPiece(QString &texts, QString piece)
{
    piece = std::move(piece).trimmed();
    if (piece.isEmpty())
        return;
    if (!texts.isEmpty())
        texts += u"\n\n"_s;
    texts += piece;
}

RawMessage messageOf(const json::Object &message)
{
    RawMessage raw;
    raw.createdAt = insertedAt(message);
    const auto fragments = message.find("fragments");
    if (!fragments || !fragments->isArray()) {
        raw.role = stringLookup(message, roleKeys).value_or(QString());
        raw.text = stringLookup(message, textKeys).value_or(QString());
        raw.reasoning = stringLookup(message, reasoningKeys);
        return raw;
    }

    bool asked = false;
    QString request;
    QString response;
    QString thinking;
    for (const json::Value fragment : fragments->toArray()) {
        if (!fragment.isObject())
            continue;
        const json::Object piece = fragment.toObject();
        const auto type = piece.find("type");
        if (!type || !type->isString())
            continue;
        const std::string_view kind = type->toUtf8();
        const auto content = piece.find("content");
        const QString text = content && content->isString() ? content->toString() : QString();
        if (kind == "REQUEST") {
            asked = true;
            addPiece(request, text);
        } else if (kind == "RESPONSE") {
            addPiece(response, text);
        } else if (kind == "THINK") {
            addPiece(thinking, text);
        }
    }
    if (asked) {
        raw.role = u"user"_s;
        raw.text = std::move(request);
    } else {
        raw.role = u"assistant"_s;
        raw.text = std::move(response);
        if (!thinking.isEmpty())
            raw.reasoning = std::move(thinking);
    }
    return raw;
}

} // namespace

bool isDeepSeekConversation(const json::Object &conversation)
{
    const auto mapping = conversation.find("mapping");
    if (!mapping)
        return false;
    if (conversation.find("inserted_at"))
        return true;
    if (!mapping->isObject())
        return false;
    // Without the conversation's own times, its first message tells.
    for (const json::Member node : mapping->toObject()) {
        if (!node.value.isObject())
            continue;
        const auto message = node.value.toObject().find("message");
        if (message && message->isObject())
            return bool(message->toObject().find("fragments"));
    }
    return false;
}

RawSession deepSeekConversation(const json::Object &conversation)
{
    RawSession session;
    session.externalId = stringLookup(conversation, idKeys);
    session.title = stringLookup(conversation, titleKeys).value_or(QString());
    session.createdAt = timeLookup(conversation, createdKeys);
    session.updatedAt = timeLookup(conversation, updatedKeys);

    const auto mapping = conversation.find("mapping");
    if (!mapping || !mapping->isObject())
        return session;
    const MessageTree tree(mapping->toObject());
    const auto leaf = tree.latestLeaf(insertedAt);
    if (!leaf)
        return session;
    for (const json::Object &message : tree.messagesTo(*leaf)) {
        RawMessage raw = messageOf(message);
        // Only questions and answers are messages.
        const auto role = roleFromWord(raw.role);
        if (role == Role::user || role == Role::assistant)
            session.messages.append(std::move(raw));
    }
    return session;
}

} // namespace korva
