#pragma once

#include "AppModel.h"

#include "records/Session.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korva {

// Writes one conversation, or all of them, to a Markdown file for sharing
// and holds the written file until the screen puts it away. The files stay
// where they were written.
class ExportStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasReady READ hasReady NOTIFY readyChanged)
    Q_PROPERTY(QUrl readyUrl READ readyUrl NOTIFY readyChanged)
    Q_PROPERTY(QString readyTitle READ readyTitle NOTIFY readyChanged)
    Q_PROPERTY(int readyMessageCount READ readyMessageCount NOTIFY readyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    // The file that was just written.
    struct Ready
    {
        QUuid id; // new for every export
        QUrl url;
        QString title; // the session's title, or "全部会话"
        qint64 messageCount = 0;

        Ready() = default;
        Ready(QUuid id, QUrl url, QString title, qint64 messageCount);

        friend bool operator==(const Ready &, const Ready &) = default;
    };

    // Into the temporary folder.
    explicit ExportStore(QObject *parent = nullptr);
    // Into the given folder (created when missing).
    explicit ExportStore(const QString &folder, QObject *parent = nullptr);

    const std::optional<Ready> &ready() const { return m_ready; }
    const QString &errorText() const { return m_errorText; }

    void prepare(const Session &session);
    void prepareAll(const QList<Session> &sessions);
    Q_INVOKABLE void clear();

    // For the screens: the model's conversation at `row`, or all of them.
    Q_INVOKABLE void prepareAt(korva::AppModel *model, int row);
    Q_INVOKABLE void prepareAllOf(korva::AppModel *model);

    bool hasReady() const { return m_ready.has_value(); }
    QUrl readyUrl() const { return m_ready ? m_ready->url : QUrl(); }
    QString readyTitle() const { return m_ready ? m_ready->title : QString(); }
    int readyMessageCount() const { return m_ready ? int(m_ready->messageCount) : 0; }

signals:
    void readyChanged();
    void errorTextChanged();

private:
    void finish(const QString &text, const QString &fileName, const QString &title, qint64 messageCount);
    void setReady(std::optional<Ready> ready);
    void setErrorText(const QString &text);

    std::optional<QString> m_folder;
    std::optional<Ready> m_ready;
    QString m_errorText;
};

} // namespace korva
