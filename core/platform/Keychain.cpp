#include "platform/Keychain.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace korva::platform {

QString keyNotSavedText(const QString &problem)
{
    return QStringLiteral("Key 没有保存：") + problem;
}

void deliverKeychainOutcome(QObject *context, Keychain::Done done, KeychainOutcome outcome)
{
    if (!context || !done)
        return;
    // Posted to the context itself, so the call runs on its thread and is
    // dropped with it.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
        Qt::QueuedConnection);
}

} // namespace korva::platform
