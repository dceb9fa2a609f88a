#include "TestMain.h"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace korva::platform;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QString probePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("single_instance_probe"));
}

// A later launch: what it said about itself.
QByteArray launch(const QString &folder)
{
    QProcess probe;
    probe.start(probePath(), {folder});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return "did not finish";
    return probe.readAllStandardOutput().trimmed();
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    // The usual umask, under which new files are readable by everyone
    // unless made otherwise.
    void initTestCase() { ::umask(022); }

    // The first launch keeps running; a second one asks it to come forward
    // and quits. The lock and the socket are the user's alone.
    void secondLaunchHandsOverAndQuits()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        SingleInstance first(folder);
        QVERIFY(first.claim());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        QProcess second;
        second.start(probePath(), {folder});
        // The second launch waits for the answer while this event loop serves it.
        QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("secondary"));
        QVERIFY(activated.count() == 1 || activated.wait(5000));

        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(QDir(folder).filePath(QStringLiteral("instance.lock"))), mode_t(0600));
        QVERIFY(QFileInfo(first.socketPath()).exists());
        QCOMPARE(modeOf(first.socketPath()) & 077, mode_t(0));
    }

    // Once the first one has quit, the next launch is the one instance.
    void nextLaunchRunsWhenTheFirstHasQuit()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        {
            SingleInstance first(folder);
            QVERIFY(first.claim());
        }
        QCOMPARE(launch(folder), QByteArray("primary"));
    }

    // An instance that died without cleaning up (a crash, SIGKILL) leaves its
    // lock and socket files; they do not keep the next launch out, whose new
    // lock is owner-only again.
    void deadInstanceDoesNotKeepTheNextOut()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        QProcess running;
        running.start(probePath(), {folder, QStringLiteral("stay")});
        QVERIFY(running.waitForReadyRead(10000));
        QCOMPARE(running.readLine().trimmed(), QByteArray("primary"));
        QCOMPARE(launch(folder), QByteArray("secondary"));
        QVERIFY(running.waitForReadyRead(5000));
        QCOMPARE(running.readLine().trimmed(), QByteArray("activated"));

        running.kill();
        QVERIFY(running.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("instance.socket"))));
        SingleInstance next(folder);
        QVERIFY(next.claim());
        QCOMPARE(modeOf(QDir(folder).filePath(QStringLiteral("instance.lock"))), mode_t(0600));
        QCOMPARE(launch(folder), QByteArray("secondary"));
    }
};

KORVA_TEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
