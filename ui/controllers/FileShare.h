#pragma once

#include <QObject>
#include <QUrl>

#include <QtQml/qqmlregistration.h>
#include <functional>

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
    // Opens that folder in the file manager and returns "". When no program
    // takes it, the folder's path goes to the clipboard instead and the
    // answer says so.
    Q_INVOKABLE static QString openFolder(const QUrl &file);
    static QString noFolderOpenerText() { return QStringLiteral("没有找到能打开文件夹的程序，路径已复制"); }
    // What opens a folder; the desktop's handler unless a test puts its own.
    static std::function<bool(const QUrl &folder)> &folderOpener();
    // The file's URL as a copied file; its path as plain text.
    Q_INVOKABLE static void copyFile(const QUrl &file);
};

} // namespace korva
