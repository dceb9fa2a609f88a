// Runs the Qt Quick Test cases in tests/ui/qml-tools against the Korva module, with
// a ToolsTestBackend as the context property "backend".

#include "ToolsTestBackend.h"

#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

class ToolsQuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The import screen's store opens the default app folder, and exports
        // go to the temporary folder: throwaway ones both.
        qputenv("XDG_DATA_HOME", m_dataHome.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TMPDIR", m_dataHome.filePath(QStringLiteral("tmp")).toUtf8());
        QDir().mkpath(m_dataHome.filePath(QStringLiteral("tmp")));
        korva::platform::installQtChineseTranslation(*QCoreApplication::instance());
        korva::ui::configureApplication();
        m_backend = std::make_unique<korva::test::ToolsTestBackend>();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        korva::ui::addKorvaImportPath(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    }

    void cleanupTestCase() { m_backend.reset(); }

private:
    QTemporaryDir m_dataHome;
    std::unique_ptr<korva::test::ToolsTestBackend> m_backend;
};

QUICK_TEST_MAIN_WITH_SETUP(tools_quick, ToolsQuickSetup)

#include "tst_tools_quick.moc"
