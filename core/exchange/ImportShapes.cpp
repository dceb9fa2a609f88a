#include "exchange/ImportShapes.h"

#include "exchange/ImportLookups.h"
#include "exchange/MessageTree.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace korva::importing {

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

bool comesBefore(const RawMessage &a, const RawMessage &b)
{
    if (a.sortIndex && b.sortIndex)
        return *a.sortIndex < *b.sortIndex;
    // A missing time counts as the earliest possible instant.
    if (!b.createdAt)
        return false;
    if (!a.createdAt)
        return true;
    return *a.createdAt < *b.createdAt;
}

Groups groupMessages(const QList<json::Object> &flatMessages)
{
    Groups groups;
    for (const json::Object &object : flatMessages) {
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
        session.messages = mainThreadMessages(mapping->toObject(),
                                              stringMember(object, "current_node"));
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

QString topLevelKeysDetail(const json::Object &root)
{
    std::vector<std::string_view> names;
    for (const json::Member member : root)
        names.push_back(member.key);
    // UTF-8 byte order is code point order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < 6; ++i)
        shown << QString::fromUtf8(names[i].data(), qsizetype(names[i].size()));
    return u"顶层字段是 "_s + shown.join(u"、"_s) + u"，没有 sessions / conversations / messages"_s;
}

Extracted collect(const QList<json::Object> &sessionObjects,
                  const QList<json::Object> &flatMessages, QString format)
{
    Extracted result;
    result.format = std::move(format);

    const Groups groups = groupMessages(flatMessages);
    const bool onlySession = sessionObjects.size() == 1;
    for (const json::Object &object : sessionObjects)
        result.sessions.append(rawSession(object, groups, onlySession));

    if (result.sessions.isEmpty() && !flatMessages.isEmpty()) {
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
            session.messages = rawMessages(flatMessages);
            result.sessions.append(std::move(session));
        }
    }

    result.diagnostic = u"认出来的条目数：sessions "_s + QString::number(sessionObjects.size())
                        + u" / messages "_s + QString::number(flatMessages.size());
    return result;
}

} // namespace

std::variant<Extracted, ImportFailure> extract(const json::Value &root)
{
    if (root.isArray()) {
        const QList<json::Object> sessionObjects = objectElements(root.toArray());
        if (sessionObjects.isEmpty())
            return ImportFailure::noSessions(u"根数组里都是值，不是会话对象"_s);
        const QString format = u"根数组（"_s + QString::number(sessionObjects.size())
                               + u" 个会话对象）"_s;
        return collect(sessionObjects, {}, format);
    }

    if (root.isObject()) {
        const json::Object object = root.toObject();
        const auto sessionArray = arrayLookup(object, keys::sessions);
        const QList<json::Object> flatMessages = objectElements(arrayLookup(object, keys::messages));
        if (sessionArray) {
            const QString format = flatMessages.isEmpty() ? u"sessions 嵌套 messages"_s
                                                          : u"sessions + messages 平铺数组"_s;
            return collect(objectElements(sessionArray), flatMessages, format);
        }
        if (!flatMessages.isEmpty())
            return collect({}, flatMessages, u"只有 messages 平铺数组（按 session_id 分组）"_s);
        return ImportFailure::noSessions(topLevelKeysDetail(object));
    }

    return ImportFailure::noSessions(u"根既不是对象也不是数组"_s);
}

} // namespace korva::importing
