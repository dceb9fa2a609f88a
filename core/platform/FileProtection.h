#pragma once

#include <QString>

namespace korva::platform {

// Owner-only access: 0700 for a folder, 0600 for a file. This is what keeps
// conversations and attachment copies away from other users of the machine.
// Returns false when the mode could not be set; callers may ignore that.
bool applyOwnerOnlyAccess(const QString &path);

} // namespace korva::platform
