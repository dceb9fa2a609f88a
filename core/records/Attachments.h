#pragma once

#include "records/Attachment.h"
#include "records/AttachmentError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace korva {

// What a saving operation gives: the new record, or the error to show.
class AttachmentResult
{
public:
    AttachmentResult(Attachment attachment)
        : m_value(std::move(attachment))
    { }
    AttachmentResult(AttachmentError error)
        : m_value(std::move(error))
    { }

    bool ok() const { return std::holds_alternative<Attachment>(m_value); }
    const Attachment &attachment() const { return std::get<Attachment>(m_value); }
    const AttachmentError &error() const { return std::get<AttachmentError>(m_value); }

private:
    std::variant<Attachment, AttachmentError> m_value;
};

// Private copies of attached pictures and files in "attachments" inside the
// app folder. A copy is named by its attachment's id in lower case, plus "."
// and the display name's usable extension when it has one; it holds exactly
// the bytes given. No state besides the folder, so any thread may use it.
class Attachments
{
public:
    // The largest size of one attachment; a size equal to it is accepted.
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;

    // folder: the app folder as it stands; the default app folder otherwise.
    explicit Attachments(const std::optional<QString> &folder = std::nullopt);

    // Over the default app folder, made on first use.
    static Attachments &shared();

    const QString &folder() const { return m_folder; }
    // The app folder as a URL ending in "/": with an attachment's
    // relativePath after it, the URL of its copy.
    QUrl folderUrl() const;
    // folder() + "/attachments".
    QString directory() const;

    // Without a name (or a blank one) the picture is called "图片-" plus the
    // local time as yyyyMMdd-HHmmss. The name's own extension wins over the
    // one guessed from the bytes.
    AttachmentResult saveImage(const QByteArray &data,
                               const std::optional<QString> &fileName = std::nullopt) const;
    // A file the user picked; its size is checked before it is read.
    AttachmentResult saveFile(const QUrl &url) const;
    // Stored as UTF-8 without a byte-order mark; "txt" when the name has no extension.
    AttachmentResult saveText(const QString &text, const QString &fileName) const;

    // Where the record says its copy lies, as it stands. Read nothing there
    // yourself: a record from a hand-edited or restored "sessions.json" may
    // name any file. The members below read only copies.
    QString path(const Attachment &attachment) const;

    // A copy may be read only when the record's path, with ".." and links
    // resolved, leads to a regular file inside the attachment folder;
    // anything else (a file elsewhere, a pipe, a folder) counts as missing.
    bool exists(const Attachment &attachment) const;
    // The copy's address, for loading a thumbnail; empty when it is missing.
    QUrl url(const Attachment &attachment) const;
    // The copy's bytes when it has at most `maxBytes`; nothing when it is
    // missing, larger or cannot be read. Never blocks.
    std::optional<QByteArray> read(const Attachment &attachment, qint64 maxBytes) const;

    // Failures are ignored. A record whose path leads out of the attachment
    // folder (a hand-edited "sessions.json") deletes nothing.
    void remove(const Attachment &attachment) const;
    // Deletes every copy named by this id: "<id>.<anything>" in either
    // letter case, and "<id>" for names without an extension.
    void remove(const QUuid &id) const;

    // The display name of a raw name: its last path piece, without "..",
    // control and format characters, trimmed, the base cut to 48 characters,
    // with its own usable extension or else the fallback. A name that ends up
    // with no extension at all is shown without a trailing dot.
    static QString sanitize(const QString &rawName, const QString &fallbackExtension);
    // "\n\n[附件]" and one line "- 图片：name（size）" / "- 文件：…" per
    // attachment, then a line break; empty for no attachments.
    static QString messageSuffix(const QList<Attachment> &attachments);
    static QString sizeText(qint64 bytes);

    // The lower-cased text after the last dot when it is 1 to 8 letters or
    // digits, else empty.
    static QString fileExtension(const QString &name);
    // "png", "jpg", "gif", "webp", "heic" or "img", from the first bytes.
    static QString imageExtension(const QByteArray &data);

private:
    AttachmentResult store(const QByteArray &bytes, AttachmentKind kind, const QString &displayName) const;
    static QString relativePath(const QUuid &id, const QString &fileName);
    // The record's path when it names an entry inside the attachment folder
    // as written (a link there counts as the link itself).
    std::optional<QString> entryInside(const Attachment &attachment) const;
    // The file a copy may be read from; see exists().
    std::optional<QString> readablePath(const Attachment &attachment) const;

    QString m_folder;
};

} // namespace korva
