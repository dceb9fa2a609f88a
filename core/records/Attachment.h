#pragma once

#include "records/AttachmentKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace korva {

// One attached picture or file. The copy itself lives in the attachment
// folder; relativePath is relative to the app folder.
struct Attachment
{
    QUuid id;
    AttachmentKind kind = AttachmentKind::file;
    QString fileName;
    QString relativePath;
    qint64 byteSize = 0;
    QDateTime createdAt;

    Attachment() = default;
    // A negative byteSize is stored as 0.
    Attachment(QUuid id, AttachmentKind kind, QString fileName, QString relativePath,
               qint64 byteSize, QDateTime createdAt);

    // byteCountText(byteSize).
    QString displaySize() const;

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

} // namespace korva
