#include "TestMain.h"
#include "tst_app_model_harness.h"

#include "AnswerStreamer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace korva;
using korva::test::AppModelHarness;
using korva::test::AppModelWorld;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

// An answer whose first piece comes at once, and then nothing more while
// the connection stays open: an answer still streaming.
FakeReply halfAnswer()
{
    return FakeReply::eventStream().chunk(FakeReply::contentEvent(QStringLiteral("前半"))).thenStall();
}

QString lastStoredText(const QString &folder)
{
    const QList<Session> stored
        = Store(std::make_shared<platform::InMemoryKeychain>(), folder).loadSessions();
    return stored.isEmpty() || stored.first().messages.isEmpty() ? QString()
                                                                 : stored.first().messages.last().text;
}

} // namespace

class AppModelSavingTest : public QObject
{
    Q_OBJECT
private slots:
    // A save that fails is never silent: the app model shows why until a
    // save succeeds again, and meanwhile keeps every change in memory.
    void failedSavesShowUntilASaveSucceeds()
    {
        AppModelHarness h;
        const QString sessionsPath = QDir(h.dir.path()).filePath(Store::sessionsFileName());
        h.store.waitForSaves();
        QFile::remove(sessionsPath);
        QVERIFY(QDir().mkpath(sessionsPath + QStringLiteral("/inside")));
        QSignalSpy failed(&h.store, &Store::saveFailed);

        h.model.newSession();
        QVERIFY(failed.wait());
        QTRY_COMPARE(h.model.saveProblem(),
                     QStringLiteral("保存失败：无法写入 sessions.json（同名的文件夹占着它的位置）。"
                                    "新内容只在内存里，退出前请处理（磁盘满或文件夹只读）"));
        const int inMemory = h.model.sessionCount();
        QVERIFY(inMemory >= 2);

        // Still failing: the line stays.
        h.model.newSession();
        QVERIFY(failed.wait());
        QVERIFY(!h.model.saveProblem().isEmpty());

        // Room again: the next change is saved and the line goes.
        QVERIFY(QDir(sessionsPath).removeRecursively());
        QSignalSpy saved(&h.store, &Store::saved);
        h.model.newSession();
        QVERIFY(saved.wait());
        QTRY_COMPARE(h.model.saveProblem(), QString());
        QCOMPARE(h.model.sessionCount(), inMemory + 2);
        QCOMPARE(h.onDisk().size(), inMemory + 2);
    }

    // A damaged file that was kept aside is explained once, so that an
    // empty list never comes without a word.
    void damagedFileKeptAsideIsToldOnce()
    {
        QTemporaryDir dir;
        QNetworkAccessManager network;
        korva::test::writeDamagedSessionsFile(dir.path());
        static const QRegularExpression notice(
            QStringLiteral("会话文件损坏，已另存为 sessions\\.json\\.damaged-\\d{8}-\\d{6}，从空白开始"));
        {
            AppModelWorld world(dir.path(), &network);
            world.model.bootstrap();
            QTRY_VERIFY(notice.match(world.model.storeNotice()).hasMatch());
            world.model.dismissStoreNotice();
            QTRY_COMPARE(world.model.storeNotice(), QString());
        }
        // The same damaged file met again is not told again.
        AppModelWorld again(dir.path(), &network);
        again.model.bootstrap();
        QCoreApplication::processEvents();
        QCOMPARE(again.model.storeNotice(), QString());
    }

    // While an answer streams, what has arrived is saved every few seconds,
    // so that a crash keeps it.
    void growingAnswerIsSavedWhileItStreams()
    {
        AppModelHarness h;
        h.server.enqueue(halfAnswer());
        QVERIFY(h.model.send(QStringLiteral("讲个故事")));
        QTRY_COMPARE(h.model.current().messages.last().text, QStringLiteral("前半"));
        QTRY_VERIFY_WITH_TIMEOUT(lastStoredText(h.dir.path()) == QStringLiteral("前半"),
                                 AnswerStreamer::progressSaveIntervalMs + 3000);
        QVERIFY(h.model.isStreaming());
    }

    // Closing mid-answer keeps the text on screen: the model saves it as it
    // goes, and the store's end waits for that save.
    void closingMidAnswerKeepsTheTextOnScreen()
    {
        QTemporaryDir dir;
        QNetworkAccessManager network;
        FakeModelServer server;
        server.enqueue(halfAnswer());
        {
            AppModelWorld world(dir.path(), &network);
            world.useService(server.baseUrl());
            world.store.setAPIKey(AppModelHarness::defaultKey());
            world.model.bootstrap();
            QVERIFY(world.settleKeys());
            QVERIFY(world.model.send(QStringLiteral("讲个故事")));
            QTRY_COMPARE(world.model.current().messages.last().text, QStringLiteral("前半"));
            QVERIFY(world.model.isStreaming());
        }
        QCOMPARE(lastStoredText(dir.path()), QStringLiteral("前半"));
    }
};

KORVA_TEST_MAIN(AppModelSavingTest)
#include "tst_app_model_saving.moc"
