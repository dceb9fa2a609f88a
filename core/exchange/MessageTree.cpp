#include "exchange/MessageTree.h"

#include "exchange/ImportLookups.h"

#include <QStringList>

#include <algorithm>
#include <unordered_set>

namespace korva {

MessageTree::MessageTree(const json::Object &mapping)
    : m_mapping(mapping)
{
    for (const json::Member member : mapping) {
        if (member.value.isObject())
            m_nodes.try_emplace(member.key, member.value.toObject());
    }
}

std::optional<std::string_view> MessageTree::linkedId(const json::Object &node, std::string_view key) const
{
    const auto value = node.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    const auto found = m_nodes.find(value->toUtf8());
    return found == m_nodes.end() ? std::nullopt : std::optional(found->first);
}

std::optional<std::string_view> MessageTree::lastChild(const json::Object &node) const
{
    const auto children = node.find("children");
    if (!children || !children->isArray())
        return std::nullopt;
    std::optional<json::Value> last;
    for (const json::Value child : children->toArray())
        last = child;
    if (!last || !last->isString())
        return std::nullopt;
    const auto found = m_nodes.find(last->toUtf8());
    return found == m_nodes.end() ? std::nullopt : std::optional(found->first);
}

bool MessageTree::hasChild(const json::Object &node) const
{
    const auto children = node.find("children");
    if (!children || !children->isArray())
        return false;
    for (const json::Value child : children->toArray()) {
        if (child.isString() && m_nodes.contains(child.toUtf8()))
            return true;
    }
    return false;
}

std::optional<std::string_view> MessageTree::lastChildLeaf() const
{
    std::optional<std::string_view> root;
    for (const json::Member member : m_mapping) {
        if (member.value.isObject() && !linkedId(member.value.toObject(), "parent")) {
            root = member.key;
            break;
        }
    }
    if (!root)
        return std::nullopt;
    std::unordered_set<std::string_view> seen{*root};
    std::string_view node = *root;
    while (const auto child = lastChild(m_nodes.at(node))) {
        if (!seen.insert(*child).second)
            break;
        node = *child;
    }
    return node;
}

std::optional<std::string_view> MessageTree::latestLeaf(MessageTime time) const
{
    std::optional<std::string_view> latest;
    std::optional<QDateTime> latestTime;
    for (const json::Member member : m_mapping) {
        if (!member.value.isObject())
            continue;
        const json::Object node = member.value.toObject();
        if (hasChild(node))
            continue;
        std::optional<QDateTime> written;
        if (const auto message = node.find("message"); message && message->isObject())
            written = time(message->toObject());
        // A leaf with a time beats one without; later in the file wins ties.
        if (written ? (!latestTime || *written >= *latestTime) : !latestTime) {
            latest = member.key;
            latestTime = written;
        }
    }
    return latest;
}

QList<json::Object> MessageTree::messagesTo(std::string_view node) const
{
    QList<json::Object> messages;
    std::unordered_set<std::string_view> seen;
    for (std::optional<std::string_view> at = node; at && m_nodes.contains(*at) && seen.insert(*at).second;
         at = linkedId(m_nodes.at(*at), "parent")) {
        if (const auto message = m_nodes.at(*at).find("message"); message && message->isObject())
            messages.append(message->toObject());
    }
    std::reverse(messages.begin(), messages.end());
    return messages;
}

namespace {

RawMessage messageOfNode(const json::Object &message)
{
    RawMessage raw;
    if (const auto author = message.find("author"); author && author->isObject())
        raw.role = stringLookup(author->toObject(), keys::treeRole).value_or(QString());

    if (const auto content = message.find("content"); content && content->isObject()) {
        if (const auto parts = content->toObject().find("parts"); parts && parts->isArray()) {
            QStringList texts;
            for (const json::Value part : parts->toArray()) {
                if (part.isString())
                    texts << part.toString();
            }
            raw.text = texts.join(u'\n').trimmed();
        }
    }
    if (const auto created = message.find("create_time"))
        raw.createdAt = instantFromValue(*created);
    return raw;
}

} // namespace

QList<RawMessage> mainThreadMessages(const json::Object &mapping, std::optional<std::string_view> currentNode)
{
    const MessageTree tree(mapping);
    std::optional<std::string_view> leaf;
    if (currentNode && tree.contains(*currentNode))
        leaf = currentNode;
    else
        leaf = tree.lastChildLeaf();
    if (!leaf)
        return {};

    QList<RawMessage> messages;
    for (const json::Object &message : tree.messagesTo(*leaf))
        messages.append(messageOfNode(message));
    return messages;
}

} // namespace korva
