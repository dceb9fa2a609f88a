#pragma once

#include <QDateTime>
#include <QString>

namespace korva::platform {

// A process killed in the middle of an atomic write leaves its temporary
// file behind; nothing else ever removes it. Removes every such temporary,
// whichever file it was written for, in this folder and the folders directly
// inside it, that was last written before `before` (so that a write in
// progress is never touched), and returns how many went.
int removeLeftoverTemporaries(const QString &folder, const QDateTime &before);

} // namespace korva::platform
