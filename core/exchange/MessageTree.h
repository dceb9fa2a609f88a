#pragma once

#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace korva {

// A conversation exported as a message tree: "mapping" holds nodes keyed by
// id, each with "parent", "children" and "message" (an object, or null for
// the root and other nodes without one). Links are node ids as strings;
// broken or circular links end a walk instead of looping. Valid as long as
// the parsed mapping.
class MessageTree
{
public:
    // When a node's message was written, or nothing.
    using MessageTime = std::optional<QDateTime> (*)(const json::Object &message);

    explicit MessageTree(const json::Object &mapping);

    bool contains(std::string_view id) const { return m_nodes.contains(id); }

    // From the first root in file order (a node whose parent names no node),
    // always taking the last child.
    std::optional<std::string_view> lastChildLeaf() const;

    // Of the nodes without children, the one whose message is the newest
    // by `time`; among equals, and when no message has a time, the last in
    // file order. This is the branch a person saw last after regenerating
    // an answer or editing a question.
    std::optional<std::string_view> latestLeaf(MessageTime time) const;

    // The messages from the root down to `node`, root first; nodes without a
    // message are passed over.
    QList<json::Object> messagesTo(std::string_view node) const;

private:
    std::optional<std::string_view> linkedId(const json::Object &node, std::string_view key) const;
    std::optional<std::string_view> lastChild(const json::Object &node) const;
    bool hasChild(const json::Object &node) const;

    json::Object m_mapping;
    std::unordered_map<std::string_view, json::Object> m_nodes;
};

// The messages of the main thread of a tree in a companion-style export:
// from the node named by currentNode, else from the leaf reached by always
// taking the last child, up through the parents.
QList<RawMessage> mainThreadMessages(const json::Object &mapping,
                                     std::optional<std::string_view> currentNode);

} // namespace korva
