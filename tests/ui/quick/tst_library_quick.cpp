// Runs the Qt Quick Test cases in tests/ui/qml-library (session list, More
// and settings screens) with a LibraryTestBackend as the context property
// "backend".

#include "LibraryTestBackend.h"

#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <ctime>
#include <memory>

class LibraryQuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Exports go to the Documents folder of a throwaway home; the app
        // folder is a throwaway one too.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toUtf8());
        // Times are shown in local time: a zone away from UTC shows that
        // they are converted.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        korva::platform::installQtChineseTranslation(*QCoreApplication::instance());
        korva::ui::configureApplication();
        m_backend = std::make_unique<korva::test::LibraryTestBackend>();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        korva::ui::addKorvaImportPath(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    }

    void cleanupTestCase() { m_backend.reset(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<korva::test::LibraryTestBackend> m_backend;
};

QUICK_TEST_MAIN_WITH_SETUP(library_quick, LibraryQuickSetup)

#include "tst_library_quick.moc"
