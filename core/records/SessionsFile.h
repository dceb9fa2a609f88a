#pragma once

#include "records/Session.h"

#include <QList>
#include <QString>

namespace korva {

// Writes the conversations to `path` atomically as the sessions file's
// pretty text, byte for byte what sessionsToJson gives, a piece at a time as
// it is encoded: the whole text, which for a long history runs to a hundred
// megabytes and more, is never held in memory. Returns "" once the file is
// in place, else why not (in Chinese); a failed write leaves the old file.
QString writeSessionsFile(const QString &path, const QList<Session> &sessions);

} // namespace korva
