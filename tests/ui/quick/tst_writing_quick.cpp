// Runs the Qt Quick Test cases of the write, tavern, persona and memory
// screens in tests/ui/qml-writing, with a WritingTestBackend as "backend".

#include "WritingTestBackend.h"

#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

class WritingQuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Nothing the screens write may reach the real app folder.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        korva::platform::installQtChineseTranslation(*QCoreApplication::instance());
        korva::ui::configureApplication();
        m_backend = std::make_unique<korva::test::WritingTestBackend>();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        korva::ui::addKorvaImportPath(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    }

    void cleanupTestCase() { m_backend.reset(); }

private:
    QTemporaryDir m_dataHome;
    std::unique_ptr<korva::test::WritingTestBackend> m_backend;
};

QUICK_TEST_MAIN_WITH_SETUP(writing_quick, WritingQuickSetup)

#include "tst_writing_quick.moc"
