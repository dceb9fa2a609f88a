#pragma once

#include <QString>
#include <QStringList>

namespace korva {

// A heading, the lines numbered from 1 ("1. …"), and a closing sentence, one
// per line, with no line break at the end.
QString numberedBlock(const QString &heading, const QStringList &lines, const QString &closing);

// The base prompt followed by a blank line and the block; the base alone when
// the block is empty. The base is not looked at, so an empty base still gets
// the two line breaks.
QString appendBlock(const QString &base, const QString &block);

} // namespace korva
