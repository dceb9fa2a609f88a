#include "exchange/LobeChatExport.h"

#include "exchange/ImportLookups.h"
#include "exchange/ImportWords.h"
#include "platform/json/ContainerPieces.h"
#include "platform/json/JsonError.h"

#include <QHash>

#include <algorithm>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view idKeys[] = {"id"};
constexpr std::string_view titleKeys[] = {"title"};
constexpr std::string_view createdKeys[] = {"createdAt", "created_at"};
constexpr std::string_view updatedKeys[] = {"updatedAt", "updated_at"};
constexpr std::string_view roleKeys[] = {"role"};
constexpr std::string_view textKeys[] = {"content"};
constexpr std::string_view topicKeys[] = {"topicId", "topic_id"};
constexpr std::string_view sessionKeys[] = {"sessionId", "session_id"};
constexpr std::string_view threadKeys[] = {"threadId", "thread_id"};
// Messages of the default assistant carry no session, or this one.
constexpr QStringView inbox = u"inbox";

struct StateLists
{
    std::vector<std::string_view> sessions;
    std::vector<std::string_view> topics;
    std::vector<std::string_view> messages;
};

// Throws json::DecodeError where the state's structure is damaged.
std::optional<StateLists> listsOf(PieceReader &pieces, std::string_view stateText)
{
    StateLists lists;
    bool found[3] = {};
    for (const json::MemberText &member : json::objectMemberTexts(stateText)) {
        if (json::leadingCharacter(member.value) != '[')
            continue;
        const std::string key = pieces.key(member.key);
        const int index = key == "sessions" ? 0 : key == "topics" ? 1 : key == "messages" ? 2 : -1;
        if (index < 0 || found[index])
            continue;
        found[index] = true;
        auto &list = index == 0 ? lists.sessions : index == 1 ? lists.topics : lists.messages;
        for (const std::string_view element : json::arrayElementTexts(member.value)) {
            if (json::leadingCharacter(element) == '{')
                list.push_back(element);
        }
    }
    if (!found[0] && !found[1] && !found[2])
        return std::nullopt;
    return lists;
}

std::optional<QString> nestedString(const json::Object &object, std::string_view key, KeyList keys)
{
    const auto nested = object.find(key);
    if (!nested || !nested->isObject())
        return std::nullopt;
    return stringLookup(nested->toObject(), keys);
}

QHash<QString, QString> sessionTitles(PieceReader &pieces, const std::vector<std::string_view> &sessions)
{
    QHash<QString, QString> titles;
    for (const std::string_view text : sessions) {
        try {
            const json::Object session = pieces.object(text);
            if (const auto id = stringLookup(session, idKeys))
                titles.insert(*id, nestedString(session, "meta", titleKeys).value_or(QString()));
        } catch (const json::DecodeError &) {
            // A session without its title: its conversation is titled by its first question.
        }
    }
    return titles;
}

// A message that is one of ours, and where it belongs.
struct PlacedMessage
{
    RawMessage message;
    std::optional<QString> topicId;
    QString sessionId;
};

std::optional<PlacedMessage> placedMessage(const json::Object &object)
{
    PlacedMessage placed;
    placed.message.role = stringLookup(object, roleKeys).value_or(QString());
    const auto role = roleFromWord(placed.message.role);
    if ((role != Role::user && role != Role::assistant) || stringLookup(object, threadKeys))
        return std::nullopt;
    placed.message.text = stringLookup(object, textKeys).value_or(QString());
    if (role == Role::assistant)
        placed.message.reasoning = nestedString(object, "reasoning", textKeys);
    placed.message.createdAt = timeLookup(object, createdKeys);
    placed.topicId = stringLookup(object, topicKeys);
    placed.sessionId = stringLookup(object, sessionKeys).value_or(inbox.toString());
    return placed;
}

void sortByTime(QList<RawMessage> &messages)
{
    std::stable_sort(messages.begin(), messages.end(), comesBefore);
}

} // namespace

std::optional<Extracted> lobeChatExport(PieceReader &pieces, std::string_view stateText)
{
    std::optional<StateLists> found;
    try {
        found = listsOf(pieces, stateText);
    } catch (const json::DecodeError &) {
        // Not readable as a state: the file is judged as a whole.
    }
    if (!found)
        return std::nullopt;
    const StateLists &lists = *found;

    Extracted result;
    result.rules = MessageRules::chatService;
    const QHash<QString, QString> titles = sessionTitles(pieces, lists.sessions);

    QHash<QString, qsizetype> topicIndex;
    for (const std::string_view text : lists.topics) {
        RawSession topic;
        try {
            const json::Object object = pieces.object(text);
            topic.externalId = stringLookup(object, idKeys);
            topic.title = stringLookup(object, titleKeys).value_or(QString());
            topic.createdAt = timeLookup(object, createdKeys);
            topic.updatedAt = timeLookup(object, updatedKeys);
        } catch (const json::DecodeError &) {
            topic = RawSession();
        }
        if (topic.externalId)
            topicIndex.insert(*topic.externalId, result.sessions.size());
        result.sessions.append(std::move(topic));
    }

    // Outside any topic: by session, in order of first appearance.
    QList<QString> sessionOrder;
    QHash<QString, QList<RawMessage>> bySession;
    for (const std::string_view text : lists.messages) {
        std::optional<PlacedMessage> placed;
        try {
            placed = placedMessage(pieces.object(text));
        } catch (const json::DecodeError &) {
            ++result.unreadableMessages;
            continue;
        }
        if (!placed)
            continue;
        const auto topic = placed->topicId ? topicIndex.constFind(*placed->topicId) : topicIndex.constEnd();
        if (topic != topicIndex.constEnd()) {
            result.sessions[*topic].messages.append(std::move(placed->message));
            continue;
        }
        auto group = bySession.find(placed->sessionId);
        if (group == bySession.end()) {
            sessionOrder.append(placed->sessionId);
            group = bySession.insert(placed->sessionId, {});
        }
        group->append(std::move(placed->message));
    }
    for (RawSession &topic : result.sessions)
        sortByTime(topic.messages);
    for (const QString &sessionId : std::as_const(sessionOrder)) {
        RawSession session;
        session.externalId = sessionId;
        session.title = titles.value(sessionId);
        session.messages = bySession.take(sessionId);
        sortByTime(session.messages);
        session.createdAt = session.messages.constFirst().createdAt;
        session.updatedAt = session.messages.constLast().createdAt;
        result.sessions.append(std::move(session));
    }

    result.format = u"LobeChat 导出（"_s + QString::number(result.sessions.size()) + u" 个话题）"_s;
    result.diagnostic = u"认出来的条目数：sessions "_s + QString::number(lists.sessions.size())
        + u" / messages "_s + QString::number(lists.messages.size());
    return result;
}

} // namespace korva
