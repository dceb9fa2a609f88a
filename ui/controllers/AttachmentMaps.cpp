#include "AttachmentMaps.h"

#include "platform/UuidText.h"

#include <QVariantMap>

namespace korva {

QVariantList attachmentMaps(const QList<Attachment> &attachments, const Attachments &store)
{
    QVariantList maps;
    maps.reserve(attachments.size());
    for (const Attachment &attachment : attachments) {
        maps.append(QVariantMap{
            {QStringLiteral("id"), platform::uuidText(attachment.id)},
            {QStringLiteral("kind"), rawValue(attachment.kind)},
            {QStringLiteral("fileName"), attachment.fileName},
            {QStringLiteral("displaySize"), attachment.displaySize()},
            {QStringLiteral("url"), store.url(attachment)},
        });
    }
    return maps;
}

} // namespace korva
