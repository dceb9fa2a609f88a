#include "records/Attachment.h"

#include "platform/UuidText.h"
#include "records/ByteCountText.h"

#include <algorithm>

namespace korva {

Attachment::Attachment(QUuid id, AttachmentKind kind, QString fileName, QString relativePath, qint64 byteSize,
                       QDateTime createdAt)
    : id(id)
    , kind(kind)
    , fileName(std::move(fileName))
    , relativePath(std::move(relativePath))
    , byteSize(std::max<qint64>(byteSize, 0))
    , createdAt(std::move(createdAt))
{ }

QString Attachment::displaySize() const
{
    return byteCountText(byteSize);
}

QString Attachment::idText() const
{
    return platform::uuidText(id);
}

QString Attachment::kindText() const
{
    return rawValue(kind);
}

} // namespace korva
