#pragma once

#include "exchange/ImportRawRecords.h"
#include "platform/json/JsonValue.h"

#include <QList>

#include <optional>
#include <string_view>

namespace korva::importing {

// Conversations exported as a message tree: "mapping" holds nodes keyed by
// id, each with "parent", "children" and "message" (or null). The messages
// are those of the main thread, root first: from the node named by
// currentNode, else from the leaf reached by always taking the last child,
// up through the parents. Nodes without a message are skipped; broken or
// circular links end the walk instead of looping.
QList<RawMessage> mainThreadMessages(const json::Object &mapping,
                                     std::optional<std::string_view> currentNode);

} // namespace korva::importing
