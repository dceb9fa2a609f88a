#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korva"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("korva.app"));
    korva::platform::installQtChineseTranslation(app);
    // Without an explicit family a C locale picks the Japanese CJK glyphs.
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQmlApplicationEngine engine;
    korva::ui::addKorvaImportPath(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Korva/Main.qml")));
    return app.exec();
}
