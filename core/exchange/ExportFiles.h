#pragma once

#include <QString>
#include <QUrl>

#include <variant>

namespace korva {

// Why an export file could not be written, as a Chinese sentence the export
// screens show after their own prefix.
struct ExportError
{
    QString description;

    friend bool operator==(const ExportError &, const ExportError &) = default;
};

// The written file's URL, or why there is none.
using ExportResult = std::variant<QUrl, ExportError>;

// Writes text as UTF-8 to folder/fileName in one atomic step, replacing a
// file of that name; on failure nothing is left behind.
ExportResult writeTextFile(const QString &folder, const QString &fileName, const QString &text);

// fileName with ".md" appended unless it already ends so.
QString withMarkdownExtension(const QString &fileName);

} // namespace korva
