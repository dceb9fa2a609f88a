#include "platform/LeftoverTemporaries.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace korva::platform {

namespace {

int removeIn(const QDir &dir, const QDateTime &before)
{
    // A temporary is named after its file: a dot, the name, the marker and
    // six random characters.
    const QString pattern = temporaryNamePrefix(QStringLiteral("*")) + QStringLiteral("??????");
    int removed = 0;
    const QFileInfoList found = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        if (info.lastModified() >= before)
            continue;
        if (::unlink(QFile::encodeName(info.absoluteFilePath()).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

int removeLeftoverTemporaries(const QString &folder, const QDateTime &before)
{
    const QDir dir(folder);
    int removed = removeIn(dir, before);
    const QStringList inside
        = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : inside)
        removed += removeIn(QDir(dir.filePath(name)), before);
    return removed;
}

} // namespace korva::platform
