#pragma once

#include "exchange/ExportFiles.h"
#include "records/Session.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korva {

class AppModel;

// The session list's "导出当前": the current conversation as a Markdown file
// in the user's Documents folder, where a file manager finds it.
class DocumentsExport : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DocumentsExport(QObject *parent = nullptr);

    // The sentence for the screen: the written file's name, or why not.
    Q_INVOKABLE QString exportCurrent(korva::AppModel *model) const;

    static QString exportSession(const Session &session, const QString &folder);
    static QString documentsFolder();
    // "已导出到「文档」文件夹：" and the file's name, or "导出失败：" and why.
    static QString resultText(const ExportResult &result);
};

} // namespace korva
