#include "exchange/ImportShapes.h"

#include "exchange/ChatServiceExports.h"
#include "exchange/ImportLookups.h"
#include "exchange/ImportPieces.h"
#include "exchange/LobeChatExport.h"
#include "exchange/MessageTree.h"
#include "exchange/SillyTavernChat.h"
#include "platform/json/ContainerPieces.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

QList<json::Object> objectElements(const std::optional<json::Array> &array)
{
    QList<json::Object> objects;
    if (!array)
        return objects;
    for (const json::Value element : *array) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

// The elements that are objects; the others are checked and left out.
std::vector<std::string_view> objectTexts(PieceReader &pieces, const std::vector<std::string_view> &elements)
{
    std::vector<std::string_view> objects;
    for (const std::string_view element : elements) {
        if (json::leadingCharacter(element) == '{')
            objects.push_back(element);
        else
            pieces.check(element);
    }
    return objects;
}

QList<RawMessage> rawMessages(const QList<json::Object> &objects)
{
    QList<RawMessage> messages;
    messages.reserve(objects.size());
    for (const json::Object &object : objects)
        messages.append(rawMessage(object));
    return messages;
}

// Flat messages by session id, groups in order of first appearance.
struct Groups
{
    QList<QString> ids;
    QList<QList<RawMessage>> messages;
    QHash<QString, qsizetype> indexById;

    std::optional<QList<RawMessage>> find(const QString &id) const
    {
        const auto it = indexById.constFind(id);
        if (it == indexById.constEnd())
            return std::nullopt;
        return messages.at(*it);
    }
};

Groups groupMessages(PieceReader &pieces, const std::vector<std::string_view> &flatMessages)
{
    Groups groups;
    for (const std::string_view text : flatMessages) {
        const json::Object object = pieces.object(text);
        const auto sessionId = stringLookup(object, keys::messageSessionId);
        if (!sessionId)
            continue;
        qsizetype index = groups.indexById.value(*sessionId, -1);
        if (index < 0) {
            index = groups.ids.size();
            groups.indexById.insert(*sessionId, index);
            groups.ids.append(*sessionId);
            groups.messages.append(QList<RawMessage>());
        }
        groups.messages[index].append(rawMessage(object));
    }
    for (QList<RawMessage> &group : groups.messages)
        std::stable_sort(group.begin(), group.end(), comesBefore);
    return groups;
}

std::optional<std::string_view> stringMember(const json::Object &object, std::string_view key)
{
    const auto value = object.find(key);
    if (value && value->isString())
        return value->toUtf8();
    return std::nullopt;
}

RawSession rawSession(const json::Object &object, const Groups &groups, bool onlySession)
{
    RawSession session;
    session.externalId = stringLookup(object, keys::sessionId);
    session.title = stringLookup(object, keys::sessionTitle).value_or(QString());
    session.mode = stringLookup(object, keys::sessionMode);
    session.createdAt = timeLookup(object, keys::sessionCreated);
    session.updatedAt = timeLookup(object, keys::sessionUpdated);

    if (const auto nested = arrayLookup(object, keys::messages)) {
        session.messages = rawMessages(objectElements(nested));
        return session;
    }

    // Exports that keep a conversation as a message tree.
    if (const auto mapping = object.find("mapping"); mapping && mapping->isObject()) {
        session.messages = mainThreadMessages(mapping->toObject(), stringMember(object, "current_node"));
        if (!session.createdAt)
            session.createdAt = timeLookup(object, keys::treeCreated);
        if (!session.updatedAt)
            session.updatedAt = timeLookup(object, keys::treeUpdated);
        return session;
    }

    if (session.externalId) {
        if (auto group = groups.find(*session.externalId)) {
            session.messages = std::move(*group);
            return session;
        }
    }
    if (onlySession && groups.ids.size() == 1)
        session.messages = groups.messages.constFirst();
    return session;
}

// A member of the root object, its key read.
struct RootMember
{
    std::string key;
    std::string_view value;
};

QString topLevelKeysDetail(const std::vector<RootMember> &root)
{
    std::vector<std::string_view> names;
    for (const RootMember &member : root)
        names.push_back(member.key);
    // UTF-8 byte order is code point order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < 6; ++i)
        shown << QString::fromUtf8(names[i].data(), qsizetype(names[i].size()));
    return u"顶层字段是 "_s + shown.join(u"、"_s) + u"，没有 sessions / conversations / messages"_s;
}

Extracted collect(PieceReader &pieces, const std::vector<std::string_view> &sessionObjects,
                  const std::vector<std::string_view> &flatMessages, QString format)
{
    Extracted result;
    result.format = std::move(format);

    const Groups groups = groupMessages(pieces, flatMessages);
    const bool onlySession = sessionObjects.size() == 1;
    for (const std::string_view text : sessionObjects)
        result.sessions.append(rawSession(pieces.object(text), groups, onlySession));

    if (result.sessions.isEmpty() && !flatMessages.empty()) {
        if (!groups.ids.isEmpty()) {
            for (qsizetype i = 0; i < groups.ids.size(); ++i) {
                RawSession session;
                session.externalId = groups.ids.at(i);
                session.messages = groups.messages.at(i);
                session.createdAt = session.messages.constFirst().createdAt;
                session.updatedAt = session.messages.constLast().createdAt;
                result.sessions.append(std::move(session));
            }
        } else {
            RawSession session;
            session.title = u"导入的会话"_s;
            session.messages.reserve(qsizetype(flatMessages.size()));
            for (const std::string_view text : flatMessages)
                session.messages.append(rawMessage(pieces.object(text)));
            result.sessions.append(std::move(session));
        }
    }

    result.diagnostic = u"认出来的条目数：sessions "_s + QString::number(sessionObjects.size())
        + u" / messages "_s + QString::number(flatMessages.size());
    return result;
}

bool holdsObjects(const std::vector<std::string_view> &elements)
{
    return std::any_of(elements.begin(), elements.end(),
                       [](std::string_view element) { return json::leadingCharacter(element) == '{'; });
}

std::variant<Extracted, ImportFailure> extractFromArray(PieceReader &pieces, std::string_view utf8)
{
    const std::vector<std::string_view> elements = json::arrayElementTexts(utf8);
    std::vector<std::string_view> objects;
    for (const std::string_view element : elements) {
        if (json::leadingCharacter(element) == '{')
            objects.push_back(element);
    }
    if (auto exported = conversationArrayExport(pieces, objects))
        return std::move(*exported);

    const std::vector<std::string_view> sessionObjects = objectTexts(pieces, elements);
    if (sessionObjects.empty())
        return ImportFailure::noSessions(u"根数组里都是值，不是会话对象"_s);
    const QString format = u"根数组（"_s + QString::number(sessionObjects.size()) + u" 个会话对象）"_s;
    return collect(pieces, sessionObjects, {}, format);
}

std::variant<Extracted, ImportFailure> extractFromObject(PieceReader &pieces, std::string_view utf8)
{
    std::vector<RootMember> members;
    for (const json::MemberText &member : json::objectMemberTexts(utf8))
        members.push_back({pieces.key(member.key), member.value});

    // As a lookup would: the first member of a name counts.
    const auto memberValue = [&members](std::string_view key, char kind) -> std::optional<std::string_view> {
        const auto found = std::find_if(members.begin(), members.end(),
                                        [key](const RootMember &member) { return member.key == key; });
        if (found != members.end() && json::leadingCharacter(found->value) == kind)
            return found->value;
        return std::nullopt;
    };
    // Of the names, the first whose value is an array.
    const auto firstArray = [&memberValue](KeyList keys) -> std::optional<std::string_view> {
        for (const std::string_view key : keys) {
            if (const auto value = memberValue(key, '['))
                return value;
        }
        return std::nullopt;
    };
    const auto sessionArray = firstArray(keys::sessions);
    const auto messageArray = firstArray(keys::messages);
    const std::vector<std::string_view> messageElements
        = messageArray ? json::arrayElementTexts(*messageArray) : std::vector<std::string_view>();

    // Without the companion app's lists: a LobeChat export, or the root is
    // itself one conversation of a chat service.
    if (!sessionArray && !holdsObjects(messageElements)) {
        if (const auto state = memberValue("state", '{')) {
            if (auto exported = lobeChatExport(pieces, *state))
                return std::move(*exported);
        }
        if (memberValue("mapping", '{')) {
            if (auto exported = singleConversationExport(pieces.object(utf8)))
                return std::move(*exported);
        }
    }

    const auto isTaken = [](const std::optional<std::string_view> &array, std::string_view value) {
        return array && array->data() == value.data();
    };
    for (const RootMember &member : members) {
        if (!isTaken(sessionArray, member.value) && !isTaken(messageArray, member.value))
            pieces.check(member.value);
    }

    const std::vector<std::string_view> flatMessages = objectTexts(pieces, messageElements);
    if (sessionArray) {
        const QString format
            = flatMessages.empty() ? u"sessions 嵌套 messages"_s : u"sessions + messages 平铺数组"_s;
        return collect(pieces, objectTexts(pieces, json::arrayElementTexts(*sessionArray)), flatMessages,
                       format);
    }
    if (!flatMessages.empty())
        return collect(pieces, {}, flatMessages, u"只有 messages 平铺数组（按 session_id 分组）"_s);
    return ImportFailure::noSessions(topLevelKeysDetail(members));
}

} // namespace

std::variant<Extracted, ImportFailure> extract(std::string_view utf8)
{
    PieceReader pieces;
    switch (json::leadingCharacter(utf8)) {
    case '[':
        return extractFromArray(pieces, utf8);
    case '{':
        if (auto chat = sillyTavernChat(pieces, utf8))
            return std::move(*chat);
        return extractFromObject(pieces, utf8);
    default:
        pieces.check(utf8);
        return ImportFailure::noSessions(u"根既不是对象也不是数组"_s);
    }
}

} // namespace korva
