#include "platform/DailyBackup.h"

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace korva::platform {

namespace {

const QString kDayFormat = QStringLiteral("yyyyMMdd");

// A long history runs to a hundred megabytes and more: it is copied a
// piece at a time rather than read whole into memory.
constexpr qint64 copyPieceBytes = qint64(1) << 20;

bool copyInPieces(RegularFile &source, const QString &to)
{
    AtomicFileWriter copy(to, ExistingFile::Keep);
    QByteArray piece(copyPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(piece.data(), piece.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        copy.append(QByteArrayView(piece.constData(), read));
        if (copy.failed())
            return false;
    }
    return copy.commit();
}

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
    RegularFile source(m_path);
    if (!source.isOpen() || source.size() > maxStoreFileBytes
        || !makePrivateFolder(QFileInfo(copy).absolutePath()) || !copyInPieces(source, copy))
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
