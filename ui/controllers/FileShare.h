#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korva {

// Hands a written file on to the rest of the desktop: shows it in the file
// manager, or puts it on the clipboard as a file, ready to paste into a file
// manager or a program that takes files.
class FileShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // The file's name, the last part of its path.
    Q_INVOKABLE static QString fileName(const QUrl &file);
    // The folder that holds `file`; empty for anything but a local file.
    Q_INVOKABLE static QUrl folderOf(const QUrl &file);
    // Opens that folder in the file manager; false when it cannot be opened.
    Q_INVOKABLE static bool openFolder(const QUrl &file);
    // The file's URL as a copied file; its path as plain text.
    Q_INVOKABLE static void copyFile(const QUrl &file);
};

} // namespace korva
