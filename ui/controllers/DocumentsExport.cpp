#include "DocumentsExport.h"

#include "AppModel.h"

#include "exchange/Exporter.h"
#include "exchange/MarkdownExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korva {

DocumentsExport::DocumentsExport(QObject *parent)
    : QObject(parent)
{ }

QString DocumentsExport::exportCurrent(AppModel *model) const
{
    if (!model)
        return {};
    return exportSession(model->current(), documentsFolder());
}

QString DocumentsExport::exportSession(const Session &session, const QString &folder)
{
    // A fresh home may have no Documents folder yet; the writer expects one.
    QDir().mkpath(folder);
    // The safe file name rather than the bare title: an untitled conversation
    // would otherwise become a hidden ".md".
    return resultText(
        Exporter::write(Exporter::markdown(session), MarkdownExporter::fileName(session), folder));
}

QString DocumentsExport::resultText(const ExportResult &result)
{
    if (const auto *url = std::get_if<QUrl>(&result))
        return QStringLiteral("已导出到「文档」文件夹：") + QFileInfo(url->toLocalFile()).fileName();
    return QStringLiteral("导出失败：") + std::get<ExportError>(result).description;
}

QString DocumentsExport::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace korva
