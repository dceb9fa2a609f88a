#include "platform/FileProtection.h"

#include <QFile>

#include <sys/stat.h>

namespace korva::platform {

bool applyOwnerOnlyAccess(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    { };
    if (::stat(native.constData(), &info) != 0)
        return false;
    const mode_t mode = S_ISDIR(info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    if ((info.st_mode & 07777) == mode)
        return true;
    return ::chmod(native.constData(), mode) == 0;
}

} // namespace korva::platform
