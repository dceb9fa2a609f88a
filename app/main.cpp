#include "DesktopDialogs.h"
#include "HeldUntilFirstFrame.h"
#include "KorvaUi.h"
#include "LoadAfterTypes.h"
#include "ReadyProbe.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {

// What the window's thread does meanwhile: the first frame's fonts and icon
// theme, then the window's own icon (which loads the SVG icon engine that the
// first frame's symbols draw with too).
QList<std::function<void()>> jobsWhileTypesLoad()
{
    QList<std::function<void()>> jobs = korva::ui::firstFrameJobs();
    jobs.append([] { QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/korva/app.korva.Korva.svg"))); });
    return jobs;
}

} // namespace

int main(int argc, char *argv[])
{
    korva::app::preferDesktopFileDialogs();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korva"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("korva.app"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.korva.Korva"));

    QCommandLineParser options;
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption quitWhenReady(
        QStringLiteral("quit-when-ready"),
        QStringLiteral("Quit with status 0 once the main view is on screen (status 1 after 30 s without)."));
    options.addOption(quitWhenReady);
    options.process(app);

    korva::ui::configureApplication();
    korva::platform::SingleInstance instance;
    QQmlApplicationEngine engine;
    korva::ui::addKorvaImportPath(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    QObject::connect(&instance, &korva::platform::SingleInstance::activationRequested, &engine, [&engine] {
        for (QObject *root : engine.rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root)) {
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->requestActivate();
            }
        }
    });
    // The window's types load on Qt's loader thread from here on, while this
    // one does the rest of the start below, then the first frame's jobs; the
    // first screen's types load there while this one makes the window.
    // Loading types reads no file of ours.
    const bool quitOnceShown = options.isSet(quitWhenReady);
    QPointer<QObject> pendingLoad = korva::app::loadAfterTypes(
        engine, QUrl(QStringLiteral("qrc:/Korva/Main.qml")), korva::ui::firstFrameScreenFiles(),
        jobsWhileTypesLoad(), [&engine, quitOnceShown] {
            auto *window = engine.rootObjects().isEmpty()
                ? nullptr
                : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
            if (quitOnceShown) {
                if (!window) {
                    QCoreApplication::exit(1);
                    return;
                }
                korva::app::quitWhenMainViewShown(*window, 30000);
            }
            korva::app::releaseAfterFirstFrame(window);
        });

    // A second launch brings the running app forward instead of opening the
    // same files twice.
    if (!instance.claim()) {
        delete pendingLoad;
        return options.isSet(quitWhenReady) ? 1 : 0; // this launch shows nothing itself
    }

    // The first conversation is read while the window is being built.
    korva::app::holdUntilFirstFrame();
    korva::platform::installQtChineseTranslation(app);
    return app.exec();
}
