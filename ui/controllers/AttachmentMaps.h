#pragma once

#include "records/Attachment.h"
#include "records/Attachments.h"

#include <QList>
#include <QVariantList>

namespace korva {

// Attachments as QML reads them: one map per attachment with id, kind
// ("image" / "file"), fileName, displaySize and url (of the copy).
QVariantList attachmentMaps(const QList<Attachment> &attachments, const Attachments &store);

} // namespace korva
