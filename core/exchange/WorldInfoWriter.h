#pragma once

#include "prompts/WorldbookEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace korva {

// The entries as a world-info JSON that the community's tools read:
// {"entries": {"0": {uid, key, keysecondary, comment, content, constant,
// selective, disable, order, position}, …}} in the given order, keyed by
// index. An always-on entry is constant with no keys; the comment is its
// title.
QByteArray worldInfoJson(const QList<WorldbookEntry> &entries);

// "Korva-世界书-yyyyMMdd-HHmm.json" in local time.
QString worldInfoFileName(const QDateTime &instant);

} // namespace korva
