#pragma once

#include "prompts/MemoryItem.h"

#include <QByteArray>
#include <QList>

namespace korva {

// "memory.json": an array of notes, pretty-printed with sorted keys. Reading
// needs every key, whole-second dates and a known kind; it throws
// json::DecodeError otherwise.
QByteArray memoryItemsToJson(const QList<MemoryItem> &items);
QList<MemoryItem> memoryItemsFromJson(const QByteArray &utf8);

} // namespace korva
