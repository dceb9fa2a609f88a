#include "QuickTestSetup.h"

#include "KorvaUi.h"
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>

namespace korva::test {

void QuickTestSetup::applicationAvailable()
{
    useScratchFolder(m_scratch);
    platform::installQtChineseTranslation(*QCoreApplication::instance());
    ui::configureApplication();
    m_backend = makeBackend();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    ui::addKorvaImportPath(*engine);
    engine->rootContext()->setContextProperty(QStringLiteral("backend"), m_backend.get());
}

void QuickTestSetup::cleanupTestCase()
{
    m_backend.reset();
}

void QuickTestSetup::useScratchFolder(const QTemporaryDir &scratch)
{
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
}

} // namespace korva::test
