#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korva::platform {

// A process killed in the middle of an atomic write leaves its temporary
// file behind; nothing else ever removes it. Removes the temporaries of
// these files in this folder that were last written before `before` (so
// that a write in progress is never touched) and returns how many went.
int removeLeftoverTemporaries(const QString &folder, const QStringList &fileNames,
                              const QDateTime &before);

} // namespace korva::platform
