#include "LoadAfterTypes.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

// A QML file of `text` in `folder`, as a URL.
QUrl writeQml(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

const QByteArray windowQml = "import QtQuick\nWindow { Item {} }\n";

} // namespace

// The start's window is made once its types are loaded, without waiting for
// them on the window's thread.
class LoadAfterTypesTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsOnceTypesAreThereAndRunsTheJobsMeanwhile()
    {
        QTemporaryDir folder;
        const QUrl url = writeQml(folder, QStringLiteral("Main.qml"), windowQml);
        QVERIFY(url.isValid());
        QQmlApplicationEngine engine;
        QStringList steps;
        (void)korva::app::loadAfterTypes(
            engine, url, {},
            {[&steps] { steps << QStringLiteral("first job"); },
             [&steps] { steps << QStringLiteral("second job"); }},
            [&engine, &steps] {
                steps << QStringLiteral("loaded with %1 root objects").arg(engine.rootObjects().size());
            });
        // Nothing is made, nor waited for, before the event loop runs.
        QVERIFY(steps.isEmpty());
        QVERIFY(engine.rootObjects().isEmpty());
        QTRY_COMPARE(steps.size(), 3);
        QVERIFY(steps.indexOf(QStringLiteral("first job")) < steps.indexOf(QStringLiteral("second job")));
        QVERIFY(steps.contains(QStringLiteral("loaded with 1 root objects")));
    }

    // Qt's loader thread calls into this thread while the jobs run (a
    // plugin's set-up) and waits for the answer: a call made during a job is
    // served before the next job, not after all of them (it was: timers due
    // together run in one pass of the event loop, and the loader waited).
    void aCallMadeDuringAJobComesBeforeTheNextJob()
    {
        QTemporaryDir folder;
        const QUrl url = writeQml(folder, QStringLiteral("Main.qml"), windowQml);
        QVERIFY(url.isValid());
        QQmlApplicationEngine engine;
        QStringList steps;
        auto callFromAnotherThread = [&steps] {
            std::thread caller([&steps] {
                QMetaObject::invokeMethod(
                    qApp, [&steps] { steps << QStringLiteral("call"); }, Qt::QueuedConnection);
            });
            caller.join(); // the call is posted before this job ends
            steps << QStringLiteral("first job");
        };
        bool loaded = false;
        (void)korva::app::loadAfterTypes(
            engine, url, {}, {callFromAnotherThread, [&steps] { steps << QStringLiteral("second job"); }},
            [&loaded] { loaded = true; });
        QTRY_VERIFY(loaded);
        QTRY_COMPARE(steps.size(), 3);
        QCOMPARE(
            steps,
            QStringList({QStringLiteral("first job"), QStringLiteral("call"), QStringLiteral("second job")}));
    }

    // A file whose types are already loaded (ready at once) and one that does
    // not compile: `loaded` runs once, in a later turn, and the failure comes
    // as the engine's own.
    void loadsFilesReadyAtOnceAndFilesThatFail_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("typesLoadedBefore");
        QTest::addColumn<int>("rootObjects");
        QTest::newRow("types already loaded") << windowQml << true << 1;
        QTest::newRow("does not compile") << QByteArray("import QtQuick\nWindow { Item { ") << false << 0;
        QTest::newRow("an unknown type") << QByteArray("import QtQuick\nNoSuchType {}\n") << false << 0;
    }

    void loadsFilesReadyAtOnceAndFilesThatFail()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, typesLoadedBefore);
        QFETCH(int, rootObjects);
        QTemporaryDir folder;
        const QUrl url = writeQml(folder, QStringLiteral("Main.qml"), text);
        QVERIFY(url.isValid());
        QQmlApplicationEngine engine;
        if (typesLoadedBefore)
            QCOMPARE(QQmlComponent(&engine, url).status(), QQmlComponent::Ready);
        QSignalSpy failed(&engine, &QQmlApplicationEngine::objectCreationFailed);
        int loadedCount = 0;
        int rootsWhenLoaded = -1;
        (void)korva::app::loadAfterTypes(engine, url, {}, {}, [&] {
            ++loadedCount;
            rootsWhenLoaded = int(engine.rootObjects().size());
        });
        QCOMPARE(loadedCount, 0);
        QTRY_COMPARE(loadedCount, 1);
        QCOMPARE(rootsWhenLoaded, rootObjects);
        QCOMPARE(failed.size(), rootObjects == 0 ? 1 : 0);
        QTest::qWait(20);
        QCOMPARE(loadedCount, 1);
    }

    // A start that ends before its event loop runs (a second launch) deletes
    // the pending load, and the engine's end then makes nothing: it used to
    // run the load while the engine went, which crashed.
    void aPendingLoadDeletedEarlyNeverLoads_data()
    {
        QTest::addColumn<bool>("typesLoadedBefore");
        QTest::newRow("types still loading") << false;
        QTest::newRow("types already loaded") << true;
    }

    void aPendingLoadDeletedEarlyNeverLoads()
    {
        QFETCH(bool, typesLoadedBefore);
        QTemporaryDir folder;
        const QUrl url = writeQml(folder, QStringLiteral("Main.qml"), windowQml);
        QVERIFY(url.isValid());
        bool loaded = false;
        {
            QQmlApplicationEngine engine;
            if (typesLoadedBefore)
                QCOMPARE(QQmlComponent(&engine, url).status(), QQmlComponent::Ready);
            QPointer<QObject> pending
                = korva::app::loadAfterTypes(engine, url, {}, {}, [&] { loaded = true; });
            QVERIFY(pending);
            delete pending;
        }
        QTest::qWait(20);
        QVERIFY(!loaded);
    }

    // A quit while the types still load (the session ending during a start)
    // cancels the load: the engine's end made the window while it went.
    void aQuitWhileTypesLoadCancelsTheLoad()
    {
        QTemporaryDir folder;
        const QUrl url = writeQml(folder, QStringLiteral("Main.qml"), windowQml);
        QVERIFY(url.isValid());
        bool loaded = false;
        {
            QQmlApplicationEngine engine;
            (void)korva::app::loadAfterTypes(engine, url, {}, {}, [&] { loaded = true; });
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        }
        QVERIFY(!loaded);
    }

    // A screen that the window's Loader shows at once, named alongside: it
    // is made with the window whether it compiles, fails or is missing, and
    // nothing is left holding its types afterwards.
    void loadsTheScreensNamedAlongside_data()
    {
        QTest::addColumn<QByteArray>("screenText");
        QTest::addColumn<int>("loaderStatus");
        QTest::newRow("compiles") << QByteArray("import QtQuick\nRectangle { objectName: \"made\" }\n")
                                  << int(QQmlComponent::Ready);
        QTest::newRow("does not compile")
            << QByteArray("import QtQuick\nRectangle { ") << int(QQmlComponent::Error);
        QTest::newRow("missing") << QByteArray() << int(QQmlComponent::Error);
    }

    void loadsTheScreensNamedAlongside()
    {
        QFETCH(QByteArray, screenText);
        QFETCH(int, loaderStatus);
        QTemporaryDir folder;
        const QUrl url = writeQml(
            folder, QStringLiteral("Main.qml"),
            "import QtQuick\nWindow { Loader { objectName: \"screen\"; source: \"Screen.qml\" } }\n");
        QVERIFY(url.isValid());
        const QUrl screen = screenText.isEmpty()
            ? QUrl::fromLocalFile(folder.filePath(QStringLiteral("Screen.qml")))
            : writeQml(folder, QStringLiteral("Screen.qml"), screenText);
        QQmlApplicationEngine engine;
        QObject *loader = nullptr;
        (void)korva::app::loadAfterTypes(engine, url, {screen}, {}, [&] {
            if (!engine.rootObjects().isEmpty())
                loader = engine.rootObjects().constFirst()->findChild<QObject *>(QStringLiteral("screen"));
        });
        QTRY_VERIFY(loader);
        QCOMPARE(loader->property("status").toInt(), loaderStatus);
        QCOMPARE(loader->property("item").value<QObject *>() != nullptr,
                 loaderStatus == QQmlComponent::Ready);
        QTRY_VERIFY(engine.findChildren<QQmlComponent *>(Qt::FindDirectChildrenOnly).isEmpty());
    }
};

QTEST_MAIN(LoadAfterTypesTest)
#include "tst_load_after_types.moc"
