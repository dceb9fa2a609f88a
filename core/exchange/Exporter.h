#pragma once

#include "exchange/ExportFiles.h"
#include "records/Session.h"

#include <QString>

namespace korva::Exporter {

// One session as Markdown: heading, mode, creation time, message count, then
// every message under its speaker's label. Reasoning, attachments and
// message times stay out.
QString markdown(const Session &session);

// Writes the text to name (every "/" made "-", ".md" added when missing) in
// an existing folder, atomically.
ExportResult write(const QString &text, const QString &name, const QString &folder);

} // namespace korva::Exporter
