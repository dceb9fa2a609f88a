#pragma once

#include "records/Session.h"

#include <QList>
#include <QString>

namespace korva {

// What one import found: the new sessions, newest first, and what was left out.
struct ImportSummary
{
    QList<Session> imported;
    qint64 parsedSessions = 0; // raw sessions the file yielded
    qint64 skippedDuplicates = 0; // already known, or a twin earlier in the file
    qint64 skippedInvalid = 0; // neither a title nor a usable message
    qint64 skippedMessages = 0; // unknown role, or empty text from a non-assistant
    QString format; // the recognised shape, e.g. "sessions 嵌套 messages"
    QString sourceName;

    ImportSummary() = default;
    ImportSummary(QList<Session> imported, qint64 parsedSessions, qint64 skippedDuplicates,
                  qint64 skippedInvalid, qint64 skippedMessages, QString format, QString sourceName);

    qint64 messageCount() const;
    bool hasAnything() const { return !imported.isEmpty(); }

    friend bool operator==(const ImportSummary &, const ImportSummary &) = default;
};

} // namespace korva
