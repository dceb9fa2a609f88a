#include "ReadyProbe.h"

#include "AppModel.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace korva::app {

namespace {

AppModel *appModelOf(QQuickWindow &window)
{
    QObject *root = window.findChild<QObject *>(QStringLiteral("appRoot"));
    return root ? qobject_cast<AppModel *>(root->property("model").value<QObject *>()) : nullptr;
}

void printFrameTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("main_view_frame_ns %lld\n",
                static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    std::fflush(stdout);
}

} // namespace

void quitWhenMainViewShown(QQuickWindow &window, int timeoutMs)
{
    // Whether the frame being prepared already holds the main view: checked on
    // the GUI thread before the frame, acted on once that frame is out.
    auto frameHoldsMainView = std::make_shared<bool>(false);
    auto shown = std::make_shared<bool>(false);
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&window, frameHoldsMainView] {
        if (QObject *root = window.findChild<QObject *>(QStringLiteral("appRoot")))
            *frameHoldsMainView = root->property("bootstrapped").toBool();
    });
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window, frameHoldsMainView, shown] {
            if (!*frameHoldsMainView || *shown)
                return;
            *shown = true;
            printFrameTime();
            AppModel *model = appModelOf(window);
            if (!model || model->hasAllSessions()) {
                QCoreApplication::exit(0);
                return;
            }
            QObject::connect(model, &AppModel::hasAllSessionsChanged, model, [model] {
                if (model->hasAllSessions())
                    QCoreApplication::exit(0);
            });
        },
        Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &window, [] { QCoreApplication::exit(1); });
}

} // namespace korva::app
