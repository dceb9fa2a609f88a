#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::platform {

RegularFile::RegularFile(const QString &path)
{
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a
    // writer. It changes nothing for a regular file.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_status = errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::failed;
        return;
    }
    struct stat info
    { };
    if (::fstat(m_fd, &info) != 0) {
        m_status = Status::failed;
    } else if (!S_ISREG(info.st_mode)) {
        m_status = Status::notRegular;
    } else {
        m_status = Status::opened;
        m_size = qint64(info.st_size);
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RegularFile::read(char *data, qint64 capacity)
{
    if (m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < capacity) {
        const ssize_t got = ::read(m_fd, data + done, size_t(capacity - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace korva::platform
