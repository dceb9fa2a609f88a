#include "platform/WriteFailure.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>

namespace korva::platform {

namespace {

QString cause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘已满");
    case EROFS:
        return QStringLiteral("文件夹只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EISDIR:
        return QStringLiteral("同名的文件夹占着它的位置");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不见了");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    default:
        return QStringLiteral("系统错误 %1").arg(error);
    }
}

} // namespace

QString writeFailure(const QString &path, int error)
{
    return QStringLiteral("无法写入 %1（%2）").arg(QFileInfo(path).fileName(), cause(error));
}

QString encodeFailure(const QString &path)
{
    return QStringLiteral("无法写入 %1（内容无法编码）").arg(QFileInfo(path).fileName());
}

QString writeFileOrSayWhy(const QString &path, const QList<QByteArrayView> &pieces)
{
    if (writeFileAtomically(path, pieces))
        return {};
    return writeFailure(path, errno);
}

} // namespace korva::platform
