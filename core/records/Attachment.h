#pragma once

#include "records/AttachmentKind.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

namespace korva {

// One attached picture or file. The copy itself lives in the attachment
// folder; relativePath is relative to the app folder.
struct Attachment
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    // The kind's raw value: "image" or "file".
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString relativePath MEMBER relativePath)
    Q_PROPERTY(qint64 byteSize MEMBER byteSize)
    Q_PROPERTY(QString displaySize READ displaySize STORED false)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
    QUuid id;
    AttachmentKind kind = AttachmentKind::file;
    QString fileName;
    QString relativePath;
    qint64 byteSize = 0;
    QDateTime createdAt;

    Attachment() = default;
    // A negative byteSize is stored as 0.
    Attachment(QUuid id, AttachmentKind kind, QString fileName, QString relativePath, qint64 byteSize,
               QDateTime createdAt);

    // byteCountText(byteSize).
    QString displaySize() const;

    QString idText() const;
    QString kindText() const;

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

} // namespace korva
