#include "ReadyProbe.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace korva::app {

void quitWhenMainViewShown(QQuickWindow &window, int timeoutMs)
{
    // Whether the frame being prepared already holds the main view: checked on
    // the GUI thread before the frame, acted on once that frame is out.
    auto frameHoldsMainView = std::make_shared<bool>(false);
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&window, frameHoldsMainView] {
        if (QObject *root = window.findChild<QObject *>(QStringLiteral("appRoot")))
            *frameHoldsMainView = root->property("bootstrapped").toBool();
    });
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [frameHoldsMainView] {
            if (*frameHoldsMainView)
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &window, [] { QCoreApplication::exit(1); });
}

} // namespace korva::app
