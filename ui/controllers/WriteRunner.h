#pragma once

#include "AppModel.h"

#include "prompts/Prompts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korva {

// The write screen's one-tap edits: one whole-answer request per action with
// the action's instruction and the paragraph, in the normal mode, over the
// app model's channel and key (waited for while it is still being read).
// Failures go to the app model's error text; the request is not tied to the
// screen and runs on when it goes.
class WriteRunner : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The last edited text; "" hides the result card.
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    // The actions in the order they are offered: maps of "action",
    // "label" and "instruction".
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)

public:
    explicit WriteRunner(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    bool running() const { return m_running; }
    const QString &result() const { return m_result; }
    void setResult(const QString &result);
    QVariantList actions() const;

    // Whether a paragraph may be sent: something besides spaces and tabs.
    Q_INVOKABLE static bool canRun(const QString &draft);
    // Sends the paragraph for the action named by its raw value.
    Q_INVOKABLE void run(const QString &action, const QString &draft);
    // The paragraph and the result as a new conversation, first and current.
    Q_INVOKABLE void saveAsSession(const QString &draft);

    static QString noKeyText() { return QStringLiteral("先在设置里填 API Key"); }

signals:
    void modelChanged();
    void runningChanged();
    void resultChanged();

private:
    void ask(Prompts::Action action, const QString &draft, const QString &key);
    void setRunning(bool running);

    QPointer<AppModel> m_model;
    bool m_running = false;
    QString m_result;
};

} // namespace korva
