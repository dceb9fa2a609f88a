#include "exchange/ExportFiles.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

QString reasonForFailedWrite(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return u"文件夹不存在"_s;
    if (!info.isDir())
        return u"目标不是文件夹"_s;
    if (!info.isWritable())
        return u"没有写入权限"_s;
    return u"磁盘可能已满，或者同名的不是普通文件"_s;
}

} // namespace

ExportResult writeTextFile(const QString &folder, const QString &fileName, const QString &text)
{
    // Joined by hand: QDir::filePath takes a name that starts with ":" for a
    // resource path and drops the folder.
    QString path = QDir(folder).absolutePath();
    if (!path.endsWith(u'/'))
        path += u'/';
    path += fileName;
    if (!platform::writeFileAtomically(path, text.toUtf8())) {
        return ExportError{u"无法写入「"_s + QDir::toNativeSeparators(path) + u"」："_s
                           + reasonForFailedWrite(folder)};
    }
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

QString withMarkdownExtension(const QString &fileName)
{
    return fileName.endsWith(u".md"_s) ? fileName : fileName + u".md"_s;
}

} // namespace korva
