#pragma once

#include <QString>
#include <QStringView>

namespace korva::platform {

// User-perceived characters (grapheme clusters): a CJK character, an emoji
// sequence, a letter with its combining marks or CR LF each count as one.
qsizetype graphemeCount(QStringView text);

// The first / last count characters; the whole text when it is shorter.
QString graphemePrefix(QStringView text, qsizetype count);
QString graphemeSuffix(QStringView text, qsizetype count);

} // namespace korva::platform
