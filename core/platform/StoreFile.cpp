#include "platform/StoreFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileProtection.h"
#include "platform/json/JsonDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace korva::platform {

namespace {

QString damagedCopyStem(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return path + QStringLiteral(".damaged-") + stamp;
}

bool sameInode(const QByteArray &a, const QByteArray &b)
{
    struct stat first {}, second {};
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool sameContent(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (first.size() != second.size())
        return false;
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    return first.readAll() == second.readAll();
}

// Loading the same damaged file again (say, at every start until the next
// save) must not pile up copies of it.
bool alreadyKept(const QString &path)
{
    const QFileInfo info(path);
    const QStringList copies = QDir(info.absolutePath())
                                   .entryList({info.fileName() + QStringLiteral(".damaged-*")},
                                              QDir::Files | QDir::Hidden | QDir::System);
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    for (const QString &name : copies) {
        const QString copy = info.absoluteDir().filePath(name);
        if (sameInode(native, QFile::encodeName(copy)) || sameContent(path, copy))
            return true;
    }
    return false;
}

} // namespace

StoreFileContent readStoreFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    StoreFileContent content;
    content.status = StoreFileContent::Status::Unreadable;
    if (!file.open(QIODevice::ReadOnly))
        return content;
    // Read by hand rather than readAll(): a read error must not pass for a
    // short, still decodable file.
    const qint64 size = file.size();
    content.bytes.reserve(size + json::Document::paddingBytes);
    content.bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(content.bytes.data() + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (done != size || !file.atEnd()) {
        content.bytes.clear();
        return content;
    }
    content.status = StoreFileContent::Status::Read;
    return content;
}

QString keepDamagedCopy(const QString &path)
{
    // An empty file holds nothing worth keeping.
    if (QFileInfo(path).size() == 0 || alreadyKept(path))
        return {};
    const QByteArray source = QFile::encodeName(path);
    const QString stem = damagedCopyStem(path);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString copy = attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(copy))
            continue;
        // A second name for the same bytes: instant even for a large file,
        // and it outlives the rename that the next save does.
        if (::link(source.constData(), QFile::encodeName(copy).constData()) == 0) {
            applyOwnerOnlyAccess(copy);
            return copy;
        }
        // Folders without hard links get a real copy, when the bytes can be read.
        const StoreFileContent content = readStoreFile(path);
        if (content.status != StoreFileContent::Status::Read)
            return {};
        if (writeFileAtomically(copy, content.bytes, ExistingFile::Keep))
            return copy;
        if (!QFileInfo::exists(copy))
            return {};
    }
    return {};
}

} // namespace korva::platform
