#pragma once

#include <QStringView>
#include <QUuid>

namespace korva::SessionImporter {

// A UUID that depends only on the key: the key itself when it is a canonical
// UUID text (8-4-4-4-12 hex, either case), otherwise a version-4-shaped UUID
// built from two chained FNV-1a passes over the key's UTF-8 bytes. Importing
// the same file twice therefore yields the same identifiers.
QUuid stableID(QStringView key);

} // namespace korva::SessionImporter
