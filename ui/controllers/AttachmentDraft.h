#pragma once

#include "records/Attachment.h"
#include "records/Attachments.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korva {

// The attachments picked for the message being written, and the text of the
// last problem met while picking. Every item has its copy on disk, made by
// the attachment store when it was added; the draft never reports an error
// to its caller, only through errorText.
class AttachmentDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The items as Attachment values.
    Q_PROPERTY(QVariantList items READ itemValues NOTIFY itemsChanged)
    // The URL the items' relativePaths are relative to.
    Q_PROPERTY(QUrl folder READ folder CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
    Q_PROPERTY(QString messageSuffix READ messageSuffix NOTIFY itemsChanged)
    // "" when there is nothing to show.
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)

public:
    // Over the shared attachment store of the app folder.
    explicit AttachmentDraft(QObject *parent = nullptr);
    explicit AttachmentDraft(Attachments attachments, QObject *parent = nullptr);

    const QList<Attachment> &items() const { return m_items; }
    // Touches no file.
    void setItems(const QList<Attachment> &items);
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    QString messageSuffix() const;
    const QString &errorText() const { return m_errorText; }
    QUrl folder() const { return m_attachments.folderUrl(); }
    void setErrorText(const QString &text);

    void addImage(const QByteArray &data, const std::optional<QString> &name);
    Q_INVOKABLE void addImage(const QByteArray &data, const QString &name = QString());
    // A picture picked on disk; false (and nothing added) when it cannot be
    // read or is empty.
    Q_INVOKABLE bool addImageFile(const QUrl &url);
    Q_INVOKABLE void addFile(const QUrl &url);
    Q_INVOKABLE void note(const QString &text);
    // Deletes the copies of this id and drops its items.
    void remove(const QUuid &id);
    Q_INVOKABLE void remove(const QString &idText);
    // Deletes every copy and empties the draft.
    Q_INVOKABLE void clear();

signals:
    void itemsChanged();
    void errorTextChanged();

private:
    void take(const AttachmentResult &result);
    QVariantList itemValues() const;

    Attachments m_attachments;
    QList<Attachment> m_items;
    QString m_errorText;
};

} // namespace korva
