#pragma once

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
};

} // namespace korva
