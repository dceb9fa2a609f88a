#pragma once

#include <QString>

namespace korva {

// A text made safe as a file name, without extension: characters a file
// system or a share target may refuse become "-", runs of spaces one space,
// and the name is cut to 60 user-perceived characters. The fallback when
// nothing is left.
QString safeFileName(const QString &text, const QString &fallback);

} // namespace korva
