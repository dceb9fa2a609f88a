#pragma once

#include "prompts/MemoryItem.h"

#include <QList>
#include <QStringList>

namespace korva::MemoryPrompt {

// The lines of the enabled, non-blank notes, oldest first (ties keep list order).
QStringList activeLines(const QList<MemoryItem> &items);

// The numbered memory block of those lines, or "" when there are none.
QString block(const QStringList &lines);

} // namespace korva::MemoryPrompt
