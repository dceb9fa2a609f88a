#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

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
    AtomicFileWriter file(path, existing);
    for (const QByteArrayView piece : pieces)
        file.append(piece);
    return file.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString &path, ExistingFile existing)
    : m_existing(existing)
{
    const QFileInfo info(path);
    m_target = QFile::encodeName(info.absoluteFilePath());
    m_folder = QFile::encodeName(info.absolutePath());
    // mkostemp creates the file 0600, so the content is never readable by others.
    m_temporary = m_folder + '/' + QFile::encodeName(temporaryNamePrefix(info.fileName())) + "XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_temporary.clear();
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    giveUp();
}

void AtomicFileWriter::append(QByteArrayView bytes)
{
    if (!failed() && !writeAll(m_fd, bytes.data(), bytes.size()))
        fail();
}

bool AtomicFileWriter::commit()
{
    if (!failed() && ::fsync(m_fd) != 0)
        fail();
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0 && !failed())
        fail();
    if (!failed() && !moveIntoPlace(m_temporary, m_target, m_existing))
        fail();
    if (failed()) {
        giveUp();
        // The caller may tell the person why: errno is the failure's own.
        errno = m_error;
        return false;
    }
    m_temporary.clear();
    syncFolder(m_folder);
    return true;
}

void AtomicFileWriter::fail()
{
    m_error = errno != 0 ? errno : EIO;
}

void AtomicFileWriter::giveUp()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, QByteArray()).constData());
}

} // namespace korva::platform
