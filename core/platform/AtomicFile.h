#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace korva::platform {

enum class ExistingFile {
    Replace, // the usual case: the new content takes the old file's place
    Keep, // fail instead of touching a file that is already there
};

// Writes a whole file so that a reader sees the old content or the new one,
// never a part: a temporary file in the same folder is written, flushed to
// disk and then renamed over the target. The file is owner-only (0600) from
// its first byte. On any failure the old file stays as it was and no
// temporary file is left behind. Returns whether the new content is in place;
// after a failure errno says why.
bool writeFileAtomically(const QString &path, QByteArrayView bytes,
                         ExistingFile existing = ExistingFile::Replace);
// The same, for content that comes in pieces: the file holds them in order.
bool writeFileAtomically(const QString &path, const QList<QByteArrayView> &pieces,
                         ExistingFile existing = ExistingFile::Replace);

// The name a temporary file of `fileName` starts with, followed by six
// random characters: hidden, and only ever beside its target.
QString temporaryNamePrefix(const QString &fileName);

} // namespace korva::platform
