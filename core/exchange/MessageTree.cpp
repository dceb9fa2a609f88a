#include "exchange/MessageTree.h"

#include "exchange/ImportLookups.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace korva::importing {

namespace {

using NodeMap = std::unordered_map<std::string_view, json::Object>;

std::optional<std::string_view> linkedId(const json::Object &node, std::string_view key,
                                          const NodeMap &nodes)
{
    const auto value = node.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    const std::string_view id = value->toUtf8();
    return nodes.contains(id) ? std::optional(id) : std::nullopt;
}

std::optional<std::string_view> lastChild(const json::Object &node, const NodeMap &nodes)
{
    const auto children = node.find("children");
    if (!children || !children->isArray())
        return std::nullopt;
    std::optional<json::Value> last;
    for (const json::Value child : children->toArray())
        last = child;
    if (!last || !last->isString())
        return std::nullopt;
    const std::string_view id = last->toUtf8();
    return nodes.contains(id) ? std::optional(id) : std::nullopt;
}

// The first node, in file order, whose parent is missing or names no node.
std::optional<std::string_view> rootNode(const json::Object &mapping, const NodeMap &nodes)
{
    for (const json::Member member : mapping) {
        if (member.value.isObject() && !linkedId(member.value.toObject(), "parent", nodes))
            return member.key;
    }
    return std::nullopt;
}

std::optional<std::string_view> deepestByLastChild(std::string_view root, const NodeMap &nodes)
{
    std::unordered_set<std::string_view> seen{root};
    std::string_view node = root;
    while (const auto child = lastChild(nodes.at(node), nodes)) {
        if (!seen.insert(*child).second)
            break;
        node = *child;
    }
    return node;
}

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

QList<RawMessage> mainThreadMessages(const json::Object &mapping,
                                     std::optional<std::string_view> currentNode)
{
    NodeMap nodes;
    for (const json::Member member : mapping) {
        if (member.value.isObject())
            nodes.try_emplace(member.key, member.value.toObject());
    }

    std::optional<std::string_view> leaf;
    if (currentNode && nodes.contains(*currentNode))
        leaf = currentNode;
    else if (const auto root = rootNode(mapping, nodes))
        leaf = deepestByLastChild(*root, nodes);
    if (!leaf)
        return {};

    QList<json::Object> thread;
    std::unordered_set<std::string_view> seen;
    for (std::optional<std::string_view> node = leaf; node && seen.insert(*node).second;
         node = linkedId(nodes.at(*node), "parent", nodes)) {
        thread.append(nodes.at(*node));
    }
    std::reverse(thread.begin(), thread.end());

    QList<RawMessage> messages;
    for (const json::Object &node : std::as_const(thread)) {
        if (const auto message = node.find("message"); message && message->isObject())
            messages.append(messageOfNode(message->toObject()));
    }
    return messages;
}

} // namespace korva::importing
