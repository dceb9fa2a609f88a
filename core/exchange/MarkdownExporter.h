#pragma once

#include "exchange/ExportFiles.h"
#include "records/Session.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Markdown files of sessions for the share sheet: one session, or a bundle
// of many with a table of contents.
namespace korva::MarkdownExporter {

// The same text as Exporter::markdown.
QString exportMarkdown(const Session &session);

// "# 会话导出", the export time and counts, a numbered table of contents,
// then every session in the given order.
QString exportMarkdown(const QList<Session> &sessions);

// The trimmed title made safe as a file name (at most 60 characters), or
// "会话", with ".md".
QString fileName(const Session &session);

// "Korva-会话导出-yyyyMMdd-HHmm.md" in local time.
QString bundleFileName(const QDateTime &instant);

// Writes the text atomically to fileName (".md" added when missing) in the
// folder, by default the temporary folder, creating the folder if needed.
ExportResult write(const QString &text, const QString &fileName,
                   const std::optional<QString> &folder = std::nullopt);

// The session's, or the bundle's, file in the temporary folder.
ExportResult shareURL(const Session &session);
ExportResult shareURL(const QList<Session> &sessions);

} // namespace korva::MarkdownExporter
