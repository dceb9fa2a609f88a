#pragma once

#include "exchange/RolePlayImportFailure.h"
#include "exchange/RolePlayRecords.h"

#include <QByteArray>
#include <QString>

#include <variant>

// Character cards and lorebooks of the role-play community, told apart by
// their content (JSON, or a PNG card), as our records. Nothing is stored:
// the caller appends what it keeps. Safe to call off the window's thread.
namespace korva {

using CardResult = std::variant<CardImport, RolePlayImportFailure>;
using LorebookResult = std::variant<LorebookImport, RolePlayImportFailure>;

// 20 MB; a file of exactly this size is still read.
inline constexpr qint64 maxBytes = 20 * 1024 * 1024;

// A local file; its size is checked before anything is read.
CardResult readCard(const QString &path);
CardResult cardFromBytes(const QByteArray &bytes);

// A world-info file, a memory book, a character book on its own, or the
// lorebook of a card (JSON or PNG).
LorebookResult readLorebook(const QString &path);
LorebookResult lorebookFromBytes(const QByteArray &bytes);

} // namespace korva
