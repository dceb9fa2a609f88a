#include "platform/DailyBackup.h"

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace korva::platform {

namespace {

const QString kDayFormat = QStringLiteral("yyyyMMdd");

} // namespace

DailyBackup::DailyBackup(QString filePath, int keep)
    : m_path(std::move(filePath))
    , m_keep(keep)
{ }

QString DailyBackup::copyPath(const QDate &day) const
{
    const QFileInfo info(m_path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return QDir(info.absoluteDir().filePath(folderName()))
        .filePath(info.completeBaseName() + QLatin1Char('-') + day.toString(kDayFormat) + suffix);
}

QString DailyBackup::beforeSave(const QDate &today)
{
    if (m_done == today)
        return {};
    const QString copy = copyPath(today);
    if (QFileInfo::exists(copy)) {
        m_done = today;
        return {};
    }
    const StoreFileContent content = readStoreFile(m_path);
    if (content.status != StoreFileContent::Status::Read)
        return {};
    if (!makePrivateFolder(QFileInfo(copy).absolutePath())
        || !writeFileAtomically(copy, content.bytes, ExistingFile::Keep))
        return {};
    m_done = today;
    dropOldCopies();
    return copy;
}

void DailyBackup::dropOldCopies() const
{
    const QFileInfo info(m_path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QLatin1Char('-');
    const QDir folder(info.absoluteDir().filePath(folderName()));
    QStringList copies;
    for (const QString &name : folder.entryList({stem + QStringLiteral("????????") + suffix}, QDir::Files)) {
        // Only names that carry a real day are ours.
        if (QDate::fromString(name.mid(stem.size(), 8), kDayFormat).isValid())
            copies << name;
    }
    // yyyyMMdd sorts by day: the newest come first.
    std::sort(copies.begin(), copies.end(), std::greater<>());
    for (qsizetype i = m_keep; i < copies.size(); ++i)
        ::unlink(QFile::encodeName(folder.filePath(copies.at(i))).constData());
}

} // namespace korva::platform
