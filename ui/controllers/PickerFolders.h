#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korva {

// Where the file pickers open: pictures in the Pictures folder and other
// files in Documents (home when a folder is missing), then wherever the
// last pick of that kind was made, for the life of the app.
class PickerFolders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QUrl pictures READ pictures NOTIFY picturesChanged)
    Q_PROPERTY(QUrl documents READ documents NOTIFY documentsChanged)

public:
    explicit PickerFolders(QObject *parent = nullptr);

    QUrl pictures() const { return m_pictures; }
    QUrl documents() const { return m_documents; }

    // The folder of the first picked file becomes the next start.
    Q_INVOKABLE void rememberPictures(const QList<QUrl> &picked);
    Q_INVOKABLE void rememberDocuments(const QList<QUrl> &picked);

signals:
    void picturesChanged();
    void documentsChanged();

private:
    QUrl m_pictures;
    QUrl m_documents;
};

} // namespace korva
