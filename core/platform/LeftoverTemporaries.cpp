#include "platform/LeftoverTemporaries.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace korva::platform {

namespace {

// A temporary is named after its file: a dot, the name, the marker and six
// random characters. Matched by hand: a wildcard filter would compile a
// regular expression at every start.
bool isTemporaryName(const QString &name)
{
    static const QString marker = temporaryNamePrefix(QString()).mid(1);
    constexpr qsizetype randomLength = 6;
    const qsizetype markerAt = name.size() - randomLength - marker.size();
    return markerAt >= 1 && name.startsWith(QLatin1Char('.'))
        && QStringView(name).sliced(markerAt, marker.size()) == marker;
}

int removeIn(const QDir &dir, const QDateTime &before)
{
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(name))
            continue;
        const QFileInfo info(dir.filePath(name));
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
