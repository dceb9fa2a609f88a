#pragma once

#include "records/Attachment.h"
#include "records/Session.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva::tools {

// Sample conversations for the screenshots: one per writing mode, with
// pictures, a file and a picture whose copy has gone missing.
struct SampleData
{
    // The conversations in display order; the first one is empty.
    QList<Session> sessions;

    // Fills `folder` (an app folder) with attachment copies and returns the
    // conversations that refer to them.
    static SampleData create(const QString &folder);

    // A small landscape picture, as PNG bytes.
    static QByteArray picture(int width, int height, int hue);
};

} // namespace korva::tools
