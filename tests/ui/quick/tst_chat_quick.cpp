// Runs the Qt Quick Test cases in tests/ui/qml against the Korva module, with
// a ChatTestBackend as the context property "backend".

#include "ChatTestBackend.h"

#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

class ChatQuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The draft keeps its copies in the default app folder: a throwaway one.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        korva::platform::installQtChineseTranslation(*QCoreApplication::instance());
        korva::ui::configureApplication();
        m_backend = std::make_unique<korva::test::ChatTestBackend>();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        korva::ui::addKorvaImportPath(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
    }

    void cleanupTestCase() { m_backend.reset(); }

private:
    QTemporaryDir m_dataHome;
    std::unique_ptr<korva::test::ChatTestBackend> m_backend;
};

QUICK_TEST_MAIN_WITH_SETUP(chat_quick, ChatQuickSetup)

#include "tst_chat_quick.moc"
