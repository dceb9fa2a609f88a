#pragma once

#include <QByteArray>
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

// The same for content made while it is written, so that it never has to be
// held whole: append() each piece as it is made, then commit(). Nothing is
// at `path` before commit(); a file given up (destroyed uncommitted, or
// after a failure) leaves no temporary behind.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path, ExistingFile existing = ExistingFile::Replace);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // After the first failure, later pieces are dropped.
    void append(QByteArrayView bytes);
    bool failed() const { return m_error != 0; }
    // Flushes the file to disk and puts it in place. Returns whether it is;
    // after a failure errno says why.
    bool commit();

private:
    void fail();
    void giveUp();

    const ExistingFile m_existing;
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_temporary;
    int m_fd = -1;
    int m_error = 0;
};

// The name a temporary file of `fileName` starts with, followed by six
// random characters: hidden, and only ever beside its target.
QString temporaryNamePrefix(const QString &fileName);

} // namespace korva::platform
