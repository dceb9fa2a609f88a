#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace korva::platform {

namespace {

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on disk too.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool moveIntoPlace(const QByteArray &temporary, const QByteArray &target, ExistingFile existing)
{
    if (existing == ExistingFile::Replace)
        return ::rename(temporary.constData(), target.constData()) == 0;
    // link() refuses an existing target, which rename() would replace.
    if (::link(temporary.constData(), target.constData()) != 0)
        return false;
    ::unlink(temporary.constData());
    return true;
}

} // namespace

QString temporaryNamePrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".tmp-");
}

bool writeFileAtomically(const QString &path, QByteArrayView bytes, ExistingFile existing)
{
    return writeFileAtomically(path, QList<QByteArrayView>{bytes}, existing);
}

bool writeFileAtomically(const QString &path, const QList<QByteArrayView> &pieces, ExistingFile existing)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    // mkostemp creates the file 0600, so the content is never readable by others.
    QByteArray temporary = folder + '/' + QFile::encodeName(temporaryNamePrefix(info.fileName())) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = true;
    for (const QByteArrayView piece : pieces)
        ok = ok && writeAll(fd, piece.data(), piece.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && moveIntoPlace(temporary, target, existing);
    if (!ok) {
        // The caller may tell the person why: errno is the failure's own.
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace korva::platform
