#include "platform/LeftoverTemporaries.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace korva::platform {

int removeLeftoverTemporaries(const QString &folder, const QStringList &fileNames,
                              const QDateTime &before)
{
    const QDir dir(folder);
    QStringList patterns;
    for (const QString &name : fileNames)
        patterns << temporaryNamePrefix(name) + QStringLiteral("??????");
    int removed = 0;
    const QFileInfoList found = dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        if (info.lastModified() >= before)
            continue;
        if (::unlink(QFile::encodeName(info.absoluteFilePath()).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace korva::platform
