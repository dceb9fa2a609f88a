#include "AppHome.h"
#include "TestMain.h"

#include <QProcess>

using korva::test::AppHome;

namespace {

// What the dynamic linker reports loading while the real app starts over an
// empty folder and quits on its first frame with the main view.
QString librariesLoadedAtStart()
{
    AppHome home;
    if (!home.isValid())
        return QString();
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(KORVA_APP_PATH), {QStringLiteral("--quit-when-ready")});
    if (!app.waitForFinished(90'000) || app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) {
        app.kill();
        app.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(app.readAllStandardError());
}

} // namespace

// What only some screens use is loaded when first used, and the keyring once
// the first frame is out: not by the start.
class StartLibrariesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_loaded = librariesLoadedAtStart();
        QVERIFY2(m_loaded.contains(QStringLiteral("libQt6Quick.so")), "the app did not come up");
    }

    void startLeavesOut_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("the speech engine") << "libespeak-ng.so";
        QTest::newRow("the audio output") << "libQt6Multimedia.so";
        QTest::newRow("the file dialogs") << "libQt6QuickDialogs2.so";
        QTest::newRow("the keyring") << "libsecret-1.so";
        QTest::newRow("Qt Quick Layouts (the first frame is placed without)") << "libQt6QuickLayouts.so";
        QTest::newRow("the image formats (the first frame shows only symbols)") << "imageformats/libqjpeg.so";
    }

    void startLeavesOut()
    {
        QFETCH(QString, library);
        QVERIFY2(!m_loaded.contains(library), qPrintable(library));
    }

private:
    QString m_loaded;
};

KORVA_TEST_MAIN(StartLibrariesTest)
#include "tst_start_libraries.moc"
