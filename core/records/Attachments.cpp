#include "records/Attachments.h"

#include "records/ByteCountText.h"

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Graphemes.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korva {

namespace {

const QString kDirectoryName = QStringLiteral("attachments");
const QString kUnnamed = QStringLiteral("附件");
constexpr qsizetype kMaxBaseLength = 48;
constexpr qsizetype kMaxExtensionLength = 8;
constexpr qint64 kReadChunk = 1024 * 1024;

QString lowerCaseId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

bool isLetterDigitOrMark(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

QString withoutControlAndFormatCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

bool startsWith(const QByteArray &data, std::initializer_list<unsigned char> bytes)
{
    if (data.size() < qsizetype(bytes.size()))
        return false;
    qsizetype at = 0;
    for (unsigned char b : bytes) {
        if (static_cast<unsigned char>(data[at++]) != b)
            return false;
    }
    return true;
}

// Reads at most limit + 1 bytes, so an oversized or endless file cannot fill
// memory. Nothing when the file cannot be read.
std::optional<QByteArray> readAtMost(platform::RegularFile &file, qint64 limit)
{
    QByteArray bytes;
    bytes.reserve(qBound<qint64>(0, file.size(), limit + 1));
    while (bytes.size() <= limit) {
        const qint64 wanted = qMin(kReadChunk, limit + 1 - bytes.size());
        const qsizetype before = bytes.size();
        bytes.resize(before + wanted);
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            return std::nullopt;
        bytes.resize(before + got);
        if (got < wanted)
            break;
    }
    return bytes;
}

} // namespace

Attachments::Attachments(const std::optional<QString> &folder)
    : m_folder(platform::prepareAppFolder(folder))
{
    platform::makePrivateFolder(directory());
}

Attachments &Attachments::shared()
{
    static Attachments attachments;
    return attachments;
}

QString Attachments::directory() const
{
    return m_folder + QLatin1Char('/') + kDirectoryName;
}

AttachmentResult Attachments::saveImage(const QByteArray &data, const std::optional<QString> &fileName) const
{
    if (data.size() > maxBytes)
        return AttachmentError::tooLarge(fileName.value_or(QStringLiteral("图片")), data.size());
    const QString guessed = imageExtension(data);
    QString name = fileName.value_or(QString()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("图片-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return store(data, AttachmentKind::image, sanitize(name, guessed));
}

AttachmentResult Attachments::saveFile(const QUrl &url) const
{
    QString rawName = url.fileName();
    if (rawName.isEmpty())
        rawName = kUnnamed;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty())
        return AttachmentError::unreadable(rawName);
    // Only regular files: a folder cannot be read, and a pipe or device
    // could block or never end.
    platform::RegularFile file(path);
    if (!file.isOpen())
        return AttachmentError::unreadable(rawName);
    if (file.size() > maxBytes)
        return AttachmentError::tooLarge(rawName, file.size());

    const QString displayName = sanitize(rawName, fileExtension(rawName));
    const std::optional<QByteArray> bytes = readAtMost(file, maxBytes);
    if (!bytes)
        return AttachmentError::unreadable(rawName);
    // The file grew after its size was taken.
    if (bytes->size() > maxBytes)
        return AttachmentError::tooLarge(rawName, qMax<qint64>(bytes->size(), QFileInfo(path).size()));
    return store(*bytes, AttachmentKind::file, displayName);
}

AttachmentResult Attachments::saveText(const QString &text, const QString &fileName) const
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maxBytes)
        return AttachmentError::tooLarge(fileName, bytes.size());
    return store(bytes, AttachmentKind::file, sanitize(fileName, QStringLiteral("txt")));
}

AttachmentResult Attachments::store(const QByteArray &bytes, AttachmentKind kind,
                                    const QString &displayName) const
{
    const QUuid id = QUuid::createUuid();
    Attachment attachment(id, kind, displayName, relativePath(id, displayName), bytes.size(),
                          QDateTime::currentDateTimeUtc());
    if (!platform::makePrivateFolder(m_folder) || !platform::makePrivateFolder(directory())
        || !platform::writeFileAtomically(path(attachment), bytes))
        return AttachmentError::writeFailed(displayName);
    return attachment;
}

QString Attachments::relativePath(const QUuid &id, const QString &fileName)
{
    QString relative = kDirectoryName + QLatin1Char('/') + lowerCaseId(id);
    const QString extension = fileExtension(fileName);
    if (!extension.isEmpty())
        relative += QLatin1Char('.') + extension;
    return relative;
}

QString Attachments::path(const Attachment &attachment) const
{
    return m_folder + QLatin1Char('/') + attachment.relativePath;
}

QUrl Attachments::folderUrl() const
{
    return QUrl::fromLocalFile(m_folder + QLatin1Char('/'));
}

std::optional<QString> Attachments::entryInside(const Attachment &attachment) const
{
    const QString entry = QDir::cleanPath(path(attachment));
    if (!entry.startsWith(QDir::cleanPath(directory()) + QLatin1Char('/')))
        return std::nullopt;
    return entry;
}

std::optional<QString> Attachments::readablePath(const Attachment &attachment) const
{
    const std::optional<QString> entry = entryInside(attachment);
    if (!entry)
        return std::nullopt;
    // Links resolved on both sides: a link inside may lead anywhere, and the
    // app folder itself may lie behind one.
    const QString resolved = QFileInfo(*entry).canonicalFilePath();
    const QString resolvedDirectory = QFileInfo(directory()).canonicalFilePath();
    if (resolved.isEmpty() || resolvedDirectory.isEmpty()
        || !resolved.startsWith(resolvedDirectory + QLatin1Char('/')) || !QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

bool Attachments::exists(const Attachment &attachment) const
{
    return readablePath(attachment).has_value();
}

QUrl Attachments::url(const Attachment &attachment) const
{
    const std::optional<QString> readable = readablePath(attachment);
    return readable ? QUrl::fromLocalFile(*readable) : QUrl();
}

std::optional<QByteArray> Attachments::read(const Attachment &attachment, qint64 maxBytes) const
{
    const std::optional<QString> readable = readablePath(attachment);
    if (!readable)
        return std::nullopt;
    // Checked again on what is opened: the entry may have changed since.
    platform::RegularFile file(*readable);
    if (!file.isOpen() || file.size() > maxBytes)
        return std::nullopt;
    std::optional<QByteArray> bytes = readAtMost(file, maxBytes);
    if (bytes && bytes->size() > maxBytes)
        return std::nullopt;
    return bytes;
}

void Attachments::remove(const Attachment &attachment) const
{
    if (const std::optional<QString> entry = entryInside(attachment))
        QFile::remove(*entry);
}

void Attachments::remove(const QUuid &id) const
{
    const QString bare = lowerCaseId(id);
    const QString prefix = bare + QLatin1Char('.');
    const QDir dir(directory());
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        const QString lower = name.toLower();
        if (lower == bare || lower.startsWith(prefix))
            QFile::remove(dir.filePath(name));
    }
}

QString Attachments::fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return {};
    const QString extension = name.mid(dot + 1).toLower();
    if (platform::graphemeCount(extension) > kMaxExtensionLength)
        return {};
    for (char32_t c : extension.toUcs4()) {
        if (!isLetterDigitOrMark(c))
            return {};
    }
    return extension;
}

QString Attachments::imageExtension(const QByteArray &data)
{
    if (startsWith(data, {0x89, 0x50, 0x4E, 0x47}))
        return QStringLiteral("png");
    if (startsWith(data, {0xFF, 0xD8, 0xFF}))
        return QStringLiteral("jpg");
    if (startsWith(data, {0x47, 0x49, 0x46}))
        return QStringLiteral("gif");
    if (startsWith(data, {0x52, 0x49, 0x46, 0x46}) && data.size() >= 12)
        return QStringLiteral("webp");
    if (startsWith(data, {0x00, 0x00, 0x00}))
        return QStringLiteral("heic");
    return QStringLiteral("img");
}

QString Attachments::sanitize(const QString &rawName, const QString &fallbackExtension)
{
    QString name = rawName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(QStringLiteral(".."), QStringLiteral("-"));
    name = withoutControlAndFormatCharacters(name).trimmed();
    if (name.isEmpty())
        name = kUnnamed;

    QString extension = fileExtension(name);
    QString base = extension.isEmpty() ? name : name.left(name.lastIndexOf(QLatin1Char('.')));
    base = base.isEmpty() ? kUnnamed : platform::graphemePrefix(base, kMaxBaseLength);
    if (extension.isEmpty())
        extension = fallbackExtension;
    // A name that has no extension at all (README) is shown as it is, not
    // with a trailing dot.
    if (extension.isEmpty())
        return base;
    return base + QLatin1Char('.') + extension;
}

QString Attachments::messageSuffix(const QList<Attachment> &attachments)
{
    if (attachments.isEmpty())
        return {};
    QString text = QStringLiteral("\n\n[附件]");
    for (const Attachment &attachment : attachments) {
        const QString label
            = attachment.kind == AttachmentKind::image ? QStringLiteral("图片") : QStringLiteral("文件");
        text += QStringLiteral("\n- ") + label + QStringLiteral("：") + attachment.fileName
            + QStringLiteral("（") + sizeText(attachment.byteSize) + QStringLiteral("）");
    }
    text += QLatin1Char('\n');
    return text;
}

QString Attachments::sizeText(qint64 bytes)
{
    return byteCountText(bytes);
}

} // namespace korva
