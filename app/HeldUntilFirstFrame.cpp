#include "HeldUntilFirstFrame.h"

#include "platform/SecretServiceKeychain.h"
#include "records/Store.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

namespace korva::app {

namespace {

// Long past any first frame on a machine that draws at all.
constexpr int kWithoutFrameMs = 2000;

void release()
{
    platform::systemSecretService().releaseJobs();
    Store::shared().releasePrefetchedRest();
}

} // namespace

void holdUntilFirstFrame()
{
    platform::systemSecretService().holdJobs();
    Store::shared().prefetchSessions(Store::RestOfPrefetch::waitForRelease);
}

void releaseAfterFirstFrame(QQuickWindow *window)
{
    QTimer::singleShot(kWithoutFrameMs, QCoreApplication::instance(), release);
    // frameSwapped may come from the render thread.
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, QCoreApplication::instance(), release,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace korva::app
