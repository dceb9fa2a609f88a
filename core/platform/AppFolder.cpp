#include "platform/AppFolder.h"

#include "platform/FileProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace korva::platform {

QString defaultAppFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("Korva"));
}

QString prepareAppFolder(const std::optional<QString> &folder)
{
    const QString path = folder ? *folder : defaultAppFolder();
    makePrivateFolder(path);
    return path;
}

bool makePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString parent = QFileInfo(clean).path();
    if (!QDir().mkpath(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(clean).isDir() && applyOwnerOnlyAccess(clean);
}

} // namespace korva::platform
