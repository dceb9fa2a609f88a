#pragma once

#include "exchange/ImportFailure.h"
#include "exchange/ImportSummary.h"
#include "exchange/StableId.h"
#include "records/Session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <variant>

namespace korva {

using ImportResult = std::variant<ImportSummary, ImportFailure>;

// Turns another chat app's JSON export into sessions of our own. Nothing is
// written: the caller decides what to keep. Identifiers are derived from the
// file, so importing the same file again yields only duplicates.
namespace SessionImporter {

// 40 MB; a file of exactly this size is still read.
inline constexpr qint64 maxBytes = 41943040;

// Reads a local file. Its size is checked before anything is read, so a
// huge pick is refused without filling memory. sourceName defaults to the
// file's name.
ImportResult parse(const QUrl &fileUrl, const QList<Session> &existing, const QString &sourceName = {});

// Parses the bytes of an export. existing holds the user's sessions, which
// imported twins are checked against.
ImportResult parse(const QByteArray &bytes, const QList<Session> &existing, const QString &sourceName);

} // namespace SessionImporter

} // namespace korva
