#include "KeychainAtStart.h"

#include "platform/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

namespace korva::app {

namespace {

// Long past any first frame on a machine that draws at all.
constexpr int kWithoutFrameMs = 2000;

void releaseKeychain()
{
    platform::systemSecretService().releaseJobs();
}

} // namespace

void holdKeychainAtStart()
{
    platform::systemSecretService().holdJobs();
}

void releaseKeychainAfterFirstFrame(QQuickWindow *window)
{
    QTimer::singleShot(kWithoutFrameMs, QCoreApplication::instance(), releaseKeychain);
    // frameSwapped may come from the render thread.
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, QCoreApplication::instance(), releaseKeychain,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace korva::app
