#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korva"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("korva.app"));
    korva::platform::installQtChineseTranslation(app);
    korva::ui::configureApplication();

    QQmlApplicationEngine engine;
    korva::ui::addKorvaImportPath(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Korva/Main.qml")));
    return app.exec();
}
