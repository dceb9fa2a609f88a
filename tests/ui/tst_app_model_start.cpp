#include "TestMain.h"
#include "tst_app_model_harness.h"

#include "ExportStore.h"
#include "GeneratedHistory.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korva;
using korva::test::AppModelHarness;
using korva::test::AppModelWorld;

namespace {

QList<QUuid> idsOf(const QList<Session> &sessions)
{
    QList<QUuid> ids;
    for (const Session &session : sessions)
        ids.append(session.id);
    return ids;
}

QList<Session> storedIn(const QString &folder)
{
    return Store(std::make_shared<platform::InMemoryKeychain>(), folder).loadSessions();
}

QByteArray sessionsFileOf(const QString &folder)
{
    QFile file(QDir(folder).filePath(Store::sessionsFileName()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A start over a history whose first conversation is longer than the first
// bytes the store looks at for it, and whose whole file is longer than the
// most it reads for that (a shorter file is read whole at once).
struct HeldStart
{
    QTemporaryDir dir;
    QNetworkAccessManager network;
    QList<Session> stored;

    HeldStart()
    {
        test::writeGeneratedHistory(dir.path(), 12, 100);
        stored = storedIn(dir.path());
    }

    // The store reads the first conversation and holds the rest back, as the
    // app's start does until the window's first frame.
    static void bootstrapHeld(AppModelWorld &world)
    {
        world.store.prefetchSessions(Store::RestOfPrefetch::waitForRelease);
        world.model.bootstrap();
    }
};

} // namespace

// A start shows the first conversation as soon as it is read, and the rest
// of a long history joins the list afterwards; nothing is saved until then,
// so a save can never write the first conversation alone.
class AppModelStartTest : public QObject
{
    Q_OBJECT
private slots:
    void firstConversationShowsBeforeTheRest()
    {
        HeldStart start;
        QCOMPARE(start.stored.size(), 12);
        AppModelWorld world(start.dir.path(), &start.network);
        QAbstractItemModelTester rows(world.model.sessionModel(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
        HeldStart::bootstrapHeld(world);
        QVERIFY(!world.model.hasAllSessions());
        QCOMPARE(world.model.sessionCount(), 1);
        QCOMPARE(AppModelHarness::shape({world.model.current()}),
                 AppModelHarness::shape({start.stored.first()}));

        QSignalSpy resets(world.model.sessionModel(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(world.model.sessionModel(), &QAbstractItemModel::rowsInserted);
        QTest::qWait(50);
        QCOMPARE(world.model.sessionCount(), 1);

        world.store.releasePrefetchedRest();
        QTRY_VERIFY(world.model.hasAllSessions());
        QCOMPARE(idsOf(world.model.sessions()), idsOf(start.stored));
        QCOMPARE(AppModelHarness::shape(world.model.sessions()), AppModelHarness::shape(start.stored));
        QCOMPARE(world.model.currentIndex(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
    }

    void changesBeforeTheRestAreSavedWithIt()
    {
        HeldStart start;
        const QByteArray before = sessionsFileOf(start.dir.path());
        AppModelWorld world(start.dir.path(), &start.network);
        HeldStart::bootstrapHeld(world);
        world.model.newSession();
        const QUuid fresh = world.model.current().id;
        world.model.deleteAt({1}); // the first conversation of the file
        world.store.waitForSaves();
        QCOMPARE(sessionsFileOf(start.dir.path()), before);

        world.store.releasePrefetchedRest();
        QTRY_VERIFY(world.model.hasAllSessions());
        QList<QUuid> expected = idsOf(start.stored.mid(1));
        expected.prepend(fresh);
        QCOMPARE(idsOf(world.model.sessions()), expected);
        world.store.waitForSaves();
        QCOMPARE(idsOf(storedIn(start.dir.path())), expected);

        // The deleted one is still the one to take back.
        QVERIFY(world.model.undoDelete());
        world.store.waitForSaves();
        expected.insert(1, start.stored.first().id);
        QCOMPARE(idsOf(storedIn(start.dir.path())), expected);
    }

    // Closing before the rest arrived (the window was never drawn) still
    // keeps every conversation and the change.
    void closingBeforeTheRestKeepsEveryConversation()
    {
        HeldStart start;
        QUuid fresh;
        {
            AppModelWorld world(start.dir.path(), &start.network);
            HeldStart::bootstrapHeld(world);
            world.model.newSession();
            fresh = world.model.current().id;
        }
        QList<QUuid> expected{fresh};
        expected += idsOf(start.stored);
        QCOMPARE(idsOf(storedIn(start.dir.path())), expected);
    }

    // The end takes the rest at once, releasing a held read rather than
    // waiting for a frame that cannot come meanwhile.
    void completingWaitsForTheRestWithoutAFrame()
    {
        HeldStart start;
        AppModelWorld world(start.dir.path(), &start.network);
        HeldStart::bootstrapHeld(world);
        world.model.completeSessions();
        QVERIFY(world.model.hasAllSessions());
        QCOMPARE(idsOf(world.model.sessions()), idsOf(start.stored));
    }

    // An export of all asked for while the rest is read neither waits for
    // it on the window's thread nor leaves anything out: it is written once
    // the rest is in (a held read is let go for it).
    void exportOfAllWaitsForTheRestWithoutBlocking()
    {
        HeldStart start;
        AppModelWorld world(start.dir.path(), &start.network);
        HeldStart::bootstrapHeld(world);
        QTemporaryDir out;
        ExportStore exports(out.path());
        exports.prepareAllOf(&world.model);
        QVERIFY(!world.model.hasAllSessions());
        QVERIFY(!exports.hasReady());
        QTRY_VERIFY(exports.hasReady());
        qint64 messages = 0;
        for (const Session &session : std::as_const(start.stored))
            messages += session.messages.size();
        QCOMPARE(exports.ready()->messageCount, messages);
    }

    // The rest turns out damaged once the first conversation shows: the file
    // is kept aside as it stood, and what the list shows, with what was
    // done meanwhile, is what is saved.
    void damagedRestKeepsTheFirstConversationAndTheFile()
    {
        HeldStart start;
        QFile file(QDir(start.dir.path()).filePath(Store::sessionsFileName()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray damaged = file.readAll().chopped(40);
        QVERIFY(file.resize(0) && file.write(damaged) == damaged.size());
        file.close();

        AppModelWorld world(start.dir.path(), &start.network);
        QStringList notices;
        connect(&world.model, &AppModel::storeProblemsChanged, this,
                [&] { notices.append(world.model.storeNotice()); });
        HeldStart::bootstrapHeld(world);
        QCOMPARE(world.model.current().id, start.stored.first().id);
        world.model.newSession();
        const QUuid fresh = world.model.current().id;
        world.store.releasePrefetchedRest();
        QTRY_VERIFY(world.model.hasAllSessions());
        QTRY_VERIFY(!world.model.storeNotice().isEmpty());
        // Not "从空白开始": the first conversation is still there.
        const QRegularExpression notice(QStringLiteral(
            "^会话文件损坏，已另存为 sessions\\.json\\.damaged-\\d{8}-\\d{6}，已读出的第一个会话留着$"));
        QVERIFY2(notice.match(world.model.storeNotice()).hasMatch(), qPrintable(world.model.storeNotice()));
        QVERIFY2(!notices.join(u'\n').contains(QStringLiteral("从空白开始")),
                 qPrintable(notices.join(u'\n')));
        const QList<QUuid> shown{fresh, start.stored.first().id};
        QCOMPARE(idsOf(world.model.sessions()), shown);
        world.store.waitForSaves();
        QCOMPARE(idsOf(storedIn(start.dir.path())), shown);
        const QStringList copies
            = QDir(start.dir.path()).entryList({Store::sessionsFileName() + QStringLiteral(".damaged-*")});
        QCOMPARE(copies.size(), 1);
        QFile copy(QDir(start.dir.path()).filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
    }

    // A first conversation that does not read (here: cut short) leaves the
    // start to the whole file, which decides as before.
    void damagedHeadWaitsForTheWholeFile()
    {
        QTemporaryDir dir;
        QNetworkAccessManager network;
        korva::test::writeDamagedSessionsFile(dir.path());
        AppModelWorld world(dir.path(), &network);
        world.store.prefetchSessions(Store::RestOfPrefetch::waitForRelease);
        QVERIFY(!world.store.prefetchedFirstSession());
        world.model.bootstrap();
        QVERIFY(world.model.hasAllSessions());
        QCOMPARE(world.model.sessionCount(), 1);
        QVERIFY(world.model.current().messages.isEmpty());
    }
};

KORVA_TEST_MAIN(AppModelStartTest)
#include "tst_app_model_start.moc"
