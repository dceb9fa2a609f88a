#pragma once

#include "prompts/MemoryKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace korva {

// One memory note: a short fact every answer should respect.
struct MemoryItem
{
    QUuid id;
    QString title;
    QString content;
    bool enabled = false;
    MemoryKind kind = MemoryKind::other;
    QString source;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Title and content are both empty once trimmed.
    bool isBlank() const;

    // The note as one prompt line: "title：content", or whichever half is set.
    QString line() const;

    friend bool operator==(const MemoryItem &, const MemoryItem &) = default;
};

} // namespace korva
