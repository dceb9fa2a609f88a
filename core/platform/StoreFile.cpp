#include "platform/StoreFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileProtection.h"
#include "platform/RegularFile.h"
#include "platform/StoreProblems.h"
#include "platform/json/CompactText.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/LargePages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <unistd.h>

namespace korva::platform {

namespace {

QString damagedCopyStem(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return path + QStringLiteral(".damaged-") + stamp;
}

bool holds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// Loading the same damaged file again (say, at every start until the next
// save) must not pile up copies of it.
bool alreadyKept(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QStringList copies = folder.entryList({info.fileName() + QStringLiteral(".damaged-*")},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : copies) {
        if (holds(folder.filePath(name), bytes))
            return true;
    }
    return false;
}

// Reads `size` bytes a chunk at a time into `data`, each chunk stripped of
// its layout where it lies, so only the stripped text and one chunk are
// ever in memory. The stripped length, or -1 when the file could not be read
// or ended early.
qint64 readStripped(RegularFile &file, char *data, qint64 size)
{
    constexpr qint64 chunkBytes = qint64(1) << 20;
    json::LayoutStripper stripper;
    qint64 consumed = 0;
    qint64 kept = 0;
    while (consumed < size) {
        const qint64 wanted = std::min(chunkBytes, size - consumed);
        if (file.read(data + kept, wanted) != wanted)
            return -1;
        consumed += wanted;
        kept += qint64(stripper.feed(data + kept, data + kept, size_t(wanted)));
    }
    return kept;
}

} // namespace

StoreFileContent readStoreFile(const QString &path, StoreFileLayout layout)
{
    // One open, then questions to what it opened: the file may be replaced by
    // a save at any moment, and an exists-then-open sequence can see it
    // missing in between.
    StoreFileContent content;
    RegularFile file(path);
    switch (file.status()) {
    case RegularFile::Status::missing:
        return content;
    case RegularFile::Status::failed:
        content.status = StoreFileContent::Status::Unreadable;
        return content;
    case RegularFile::Status::notRegular:
        content.status = StoreFileContent::Status::Refused;
        return content;
    case RegularFile::Status::opened:
        break;
    }
    const qint64 size = file.size();
    if (size > maxStoreFileBytes) {
        content.status = StoreFileContent::Status::Refused;
        return content;
    }
    content.status = StoreFileContent::Status::Unreadable;
    try {
        content.bytes.reserve(qsizetype(size) + json::Document::paddingBytes);
        content.bytes.resize(qsizetype(size));
    } catch (const std::bad_alloc &) {
        content.bytes = QByteArray();
        return content;
    }
    json::detail::adviseLargePages(content.bytes.data(), size_t(size));
    // A read error or a shortened file must not pass for a short, still
    // decodable file.
    const qint64 kept = layout == StoreFileLayout::stripped ? readStripped(file, content.bytes.data(), size)
                                                            : file.read(content.bytes.data(), size);
    if (kept < 0 || (layout == StoreFileLayout::asStored && kept != size)) {
        content.bytes.clear();
        return content;
    }
    content.bytes.truncate(qsizetype(kept));
    content.status = StoreFileContent::Status::Read;
    return content;
}

StoreFileHead readStoreFileHead(const QString &path, qint64 maxBytes)
{
    StoreFileHead head;
    RegularFile file(path);
    if (!file.isOpen() || file.size() > maxStoreFileBytes)
        return head;
    const qint64 wanted = std::min(file.size(), maxBytes);
    try {
        head.bytes.resize(qsizetype(wanted));
    } catch (const std::bad_alloc &) {
        return {};
    }
    const qint64 got = file.read(head.bytes.data(), wanted);
    if (got < 0)
        return {};
    head.bytes.truncate(qsizetype(got));
    head.wholeFile = got < maxBytes || got >= file.size();
    return head;
}

QString keepDamagedCopy(const QString &path, const StoreFileContent &content)
{
    const bool haveBytes = content.status == StoreFileContent::Status::Read;
    // An empty file holds nothing worth keeping.
    if (haveBytes && (content.bytes.isEmpty() || alreadyKept(path, content.bytes)))
        return {};
    const QString stem = damagedCopyStem(path);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString copy = attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        // The bytes that were judged damaged, not whatever a concurrent save
        // has put in the file since.
        const bool kept = haveBytes
            ? writeFileAtomically(copy, content.bytes, ExistingFile::Keep)
            // Unread bytes can still be kept under a second name.
            : ::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0;
        if (kept) {
            if (content.status == StoreFileContent::Status::Refused)
                ::unlink(QFile::encodeName(path).constData());
            else
                applyOwnerOnlyAccess(copy);
            return copy;
        }
        if (!QFileInfo::exists(copy))
            return {};
    }
    return {};
}

void noteKeptAside(const QString &path, const QString &copyPath)
{
    if (!copyPath.isEmpty())
        StoreProblems::instance().damagedFileKeptAside(path, copyPath);
}

} // namespace korva::platform
