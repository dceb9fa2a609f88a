#include "exchange/ChatGptConversation.h"

#include "exchange/ImportLookups.h"
#include "exchange/ImportWords.h"
#include "exchange/MessageTree.h"

#include <QStringList>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view idKeys[] = {"conversation_id", "id"};
constexpr std::string_view titleKeys[] = {"title"};

std::optional<QDateTime> createTime(const json::Object &message)
{
    return timeLookup(message, keys::treeCreated);
}

std::optional<json::Object> objectMember(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (value && value->isObject())
        return value->toObject();
    return std::nullopt;
}

QString stringMember(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    return value && value->isString() ? value->toString().trimmed() : QString();
}

// Meant for the person: addressed to everyone and not hidden.
bool isShown(const json::Object &message)
{
    if (const auto recipient = message.find("recipient");
        recipient && recipient->isString() && recipient->toUtf8() != "all")
        return false;
    if (const auto metadata = objectMember(message, "metadata")) {
        const auto hidden = metadata->find("is_visually_hidden_from_conversation");
        if (hidden && hidden->isBool() && hidden->toBool())
            return false;
    }
    return true;
}

// The text parts; images and other attachments are left out, a spoken
// message gives its transcript.
QString partsText(const json::Object &content)
{
    const auto parts = content.find("parts");
    if (!parts || !parts->isArray())
        return {};
    QStringList texts;
    for (const json::Value part : parts->toArray()) {
        if (part.isString()) {
            texts << part.toString();
        } else if (part.isObject()) {
            const json::Object object = part.toObject();
            const auto type = object.find("content_type");
            if (type && type->isString() && type->toUtf8() == "audio_transcription")
                texts << stringMember(object, "text");
        }
    }
    return texts.join(u'\n').trimmed();
}

// Each thought as its summary over its content, a blank line between.
QString thoughtsText(const json::Object &content)
{
    const auto thoughts = content.find("thoughts");
    if (!thoughts || !thoughts->isArray())
        return {};
    QStringList texts;
    for (const json::Value thought : thoughts->toArray()) {
        if (!thought.isObject())
            continue;
        const json::Object object = thought.toObject();
        QStringList lines;
        for (const std::string_view key : {"summary", "content"}) {
            if (QString line = stringMember(object, key); !line.isEmpty())
                lines << line;
        }
        if (!lines.isEmpty())
            texts << lines.join(u'\n');
    }
    return texts.join(u"\n\n"_s);
}

} // namespace

RawSession chatGptConversation(const json::Object &conversation)
{
    RawSession session;
    session.externalId = stringLookup(conversation, idKeys);
    session.title = stringLookup(conversation, titleKeys).value_or(QString());
    session.createdAt = timeLookup(conversation, keys::treeCreated);
    session.updatedAt = timeLookup(conversation, keys::treeUpdated);

    const auto mapping = objectMember(conversation, "mapping");
    if (!mapping)
        return session;
    const MessageTree tree(*mapping);
    std::optional<std::string_view> leaf;
    if (const auto current = conversation.find("current_node");
        current && current->isString() && tree.contains(current->toUtf8()))
        leaf = current->toUtf8();
    else
        leaf = tree.latestLeaf(createTime);
    if (!leaf)
        return session;

    // Thoughts wait for the answer they led to.
    QString thoughts;
    for (const json::Object &message : tree.messagesTo(*leaf)) {
        const auto author = objectMember(message, "author");
        const QString roleWord
            = author ? stringLookup(*author, keys::treeRole).value_or(QString()) : QString();
        const auto role = roleFromWord(roleWord);
        const auto content = objectMember(message, "content");
        if ((role != Role::user && role != Role::assistant) || !content || !isShown(message))
            continue;
        const auto type = content->find("content_type");
        const std::string_view kind = type && type->isString() ? type->toUtf8() : std::string_view();
        if (kind == "thoughts" && role == Role::assistant) {
            if (QString text = thoughtsText(*content); !text.isEmpty())
                thoughts += (thoughts.isEmpty() ? QString() : u"\n\n"_s) + text;
            continue;
        }
        if (kind != "text" && kind != "multimodal_text")
            continue;

        RawMessage raw;
        raw.role = roleWord;
        raw.text = partsText(*content);
        raw.createdAt = createTime(message);
        if (role == Role::user) {
            thoughts.clear();
        } else if (!raw.text.isEmpty() && !thoughts.isEmpty()) {
            raw.reasoning = std::move(thoughts);
            thoughts.clear();
        }
        session.messages.append(std::move(raw));
    }
    return session;
}

} // namespace korva
