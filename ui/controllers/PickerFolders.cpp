#include "PickerFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korva {

namespace {

QUrl standardFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return QUrl::fromLocalFile(!path.isEmpty() && QFileInfo(path).isDir() ? path : QDir::homePath());
}

// The folder holding the first local file of `picked`; `current` without one.
QUrl folderOf(const QList<QUrl> &picked, const QUrl &current)
{
    if (picked.isEmpty() || !picked.constFirst().isLocalFile())
        return current;
    return QUrl::fromLocalFile(QFileInfo(picked.constFirst().toLocalFile()).absolutePath());
}

} // namespace

PickerFolders::PickerFolders(QObject *parent)
    : QObject(parent)
    , m_pictures(standardFolder(QStandardPaths::PicturesLocation))
    , m_documents(standardFolder(QStandardPaths::DocumentsLocation))
{ }

void PickerFolders::rememberPictures(const QList<QUrl> &picked)
{
    const QUrl folder = folderOf(picked, m_pictures);
    if (folder == m_pictures)
        return;
    m_pictures = folder;
    emit picturesChanged();
}

void PickerFolders::rememberDocuments(const QList<QUrl> &picked)
{
    const QUrl folder = folderOf(picked, m_documents);
    if (folder == m_documents)
        return;
    m_documents = folder;
    emit documentsChanged();
}

} // namespace korva
