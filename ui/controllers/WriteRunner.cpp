#include "WriteRunner.h"

#include "AppModel.h"

#include "client/ApiClient.h"
#include "prompts/Prompts.h"

#include <QDateTime>
#include <QUuid>
#include <QVariantMap>

namespace korva {

WriteRunner::WriteRunner(QObject *parent)
    : QObject(parent)
{ }

void WriteRunner::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    emit modelChanged();
}

void WriteRunner::setResult(const QString &result)
{
    if (result == m_result)
        return;
    m_result = result;
    emit resultChanged();
}

void WriteRunner::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
}

QVariantList WriteRunner::actions() const
{
    QVariantList list;
    for (Prompts::Action action : allCases<Prompts::Action>()) {
        list << QVariantMap{{QStringLiteral("action"), Prompts::rawValue(action)},
                            {QStringLiteral("label"), Prompts::label(action)},
                            {QStringLiteral("instruction"), Prompts::instruction(action)}};
    }
    return list;
}

bool WriteRunner::canRun(const QString &draft)
{
    for (QChar c : draft) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

void WriteRunner::run(const QString &actionName, const QString &draft)
{
    const std::optional<Prompts::Action> action = fromRawValue<Prompts::Action>(actionName);
    if (!m_model || !action || m_running)
        return;
    RequestKey &keys = m_model->requestKey();
    if (keys.isKnown() && keys.key().isEmpty()) {
        m_model->setErrorText(noKeyText());
        return;
    }
    // Running from the press on, also while the keys are still being read.
    setRunning(true);
    setResult(QString());
    keys.whenKnown(this, [this, action, draft](const QString &key) { ask(*action, draft, key); });
}

void WriteRunner::ask(Prompts::Action action, const QString &draft, const QString &key)
{
    if (!m_model) {
        setRunning(false);
        return;
    }
    if (key.isEmpty()) {
        setRunning(false);
        m_model->setErrorText(noKeyText());
        return;
    }
    const ApiClient client(m_model->settings(), key, m_model->network());
    const Message request(QUuid::createUuid(), Role::user, Prompts::editRequestText(action, draft),
                          QDateTime::currentDateTimeUtc(), std::nullopt, {});
    ChatCall *call = client.complete({request}, WritingMode::normal);
    // The call belongs to the app model, so leaving the screen does not end it;
    // a failure still reaches the model's error text.
    call->setParent(m_model);
    QPointer<AppModel> model = m_model;
    QPointer<WriteRunner> self = this;
    connect(call, &ApiCall::finished, call, [call, model, self] {
        if (call->succeeded()) {
            if (self)
                self->setResult(call->answer().trimmed());
        } else if (model && call->error()) {
            model->setErrorText(call->error()->description());
        }
        if (self)
            self->setRunning(false);
        call->deleteLater();
    });
}

void WriteRunner::saveAsSession(const QString &draft)
{
    if (m_model)
        m_model->saveAsSession(draft, m_result);
}

} // namespace korva
