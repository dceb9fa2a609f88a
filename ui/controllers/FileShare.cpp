#include "FileShare.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace korva {

QString FileShare::fileName(const QUrl &file)
{
    return file.fileName();
}

QUrl FileShare::folderOf(const QUrl &file)
{
    if (!file.isLocalFile())
        return {};
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

std::function<bool(const QUrl &)> &FileShare::folderOpener()
{
    static std::function<bool(const QUrl &)> opener
        = [](const QUrl &folder) { return QDesktopServices::openUrl(folder); };
    return opener;
}

QString FileShare::openFolder(const QUrl &file)
{
    const QUrl folder = folderOf(file);
    if (folder.isEmpty() || folderOpener()(folder))
        return {};
    QGuiApplication::clipboard()->setText(folder.toLocalFile());
    return noFolderOpenerText();
}

void FileShare::copyFile(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    auto *data = new QMimeData;
    data->setUrls({file});
    // GNOME's file managers paste files only from their own format.
    data->setData(QStringLiteral("x-special/gnome-copied-files"),
                  QByteArrayLiteral("copy\n") + file.toEncoded());
    data->setText(file.toLocalFile());
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace korva
