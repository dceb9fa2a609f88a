#include "TestMain.h"

#include "ChangingSessionLists.h"

#include "platform/AtomicFile.h"
#include "platform/InMemoryKeychain.h"
#include "prompts/MemoryStore.h"
#include "records/Store.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

using namespace korva;
using namespace korva::test;

namespace {

// What one child said before it was killed.
struct SaverReport
{
    std::optional<quint64> lastBegun;
    std::optional<quint64> lastEnded;
};

SaverReport readReport(const QByteArray &output)
{
    SaverReport report;
    static const QRegularExpression line(QStringLiteral("^(begin|end) (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromLatin1(output));
    while (it.hasNext()) {
        const auto match = it.next();
        const quint64 n = match.captured(2).toULongLong();
        (match.captured(1) == QLatin1String("begin") ? report.lastBegun : report.lastEnded) = n;
    }
    return report;
}

QString helperPath(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({platform::temporaryNamePrefix(QStringLiteral("sessions.json")) + '*'},
                                  QDir::Files | QDir::Hidden);
}

} // namespace

class CrashConsistencyTest : public QObject
{
    Q_OBJECT
private slots:
    // A saving process killed at random moments leaves "sessions.json" as
    // one of the lists it saved, whole: the one it finished last, or the one
    // it was writing. Never a mix, a truncation or nothing at all.
    void killedSaverLeavesOneWholeList()
    {
        const int kills = qEnvironmentVariableIntValue("KORVA_CRASH_KILLS") > 0
            ? qEnvironmentVariableIntValue("KORVA_CRASH_KILLS")
            : 200;
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        const auto keychain = std::make_shared<platform::InMemoryKeychain>();
        QRandomGenerator random(20251213);

        std::optional<quint64> onDisk; // the list the file holds before the child runs
        quint64 next = 0;
        int midSave = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess saver;
            saver.start(helperPath("crash_saver"), {folder, QString::number(next)});
            QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
            // Every kill lands while the child is saving, at a random point.
            QVERIFY(saver.waitForReadyRead(10000));
            QThread::usleep(random.bounded(25000));
            saver.kill();
            QVERIFY(saver.waitForFinished(10000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

            const SaverReport report = readReport(saver.readAllStandardOutput());
            QVERIFY(report.lastBegun);
            const std::optional<quint64> finished = report.lastEnded ? report.lastEnded : onDisk;
            const bool interrupted = report.lastEnded != report.lastBegun;
            midSave += interrupted ? 1 : 0;

            const QList<Session> loaded = Store(keychain, folder).loadSessions();
            const qint64 found = changingSessionListNumber(loaded);
            if (!finished && loaded.isEmpty()) {
                // Killed during the very first save: no file yet is fine.
                QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("sessions.json"))));
            } else {
                QVERIFY2(found >= 0,
                         qPrintable(QStringLiteral("kill %1: the file is no whole list").arg(kill)));
                const bool isFinished = finished && quint64(found) == *finished;
                const bool isInterrupted = interrupted && quint64(found) == *report.lastBegun;
                QVERIFY2(isFinished || isInterrupted,
                         qPrintable(QStringLiteral("kill %1: found list %2").arg(kill).arg(found)));
                onDisk = quint64(found);
            }
            QVERIFY2(QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty(),
                     "a load judged the file damaged");
            next = *report.lastBegun + 1;
        }
        qInfo("%d kills, %d of them in the middle of a save, %llu lists saved, %lld temporaries left", kills,
              midSave, static_cast<unsigned long long>(next),
              static_cast<long long>(temporariesIn(folder).size()));
        QVERIFY(midSave > kills / 4);

        // What the kills left half-written is cleared by the next start.
        QThread::msleep(1100);
        Store restarted(keychain, folder);
        QCOMPARE(temporariesIn(folder), QStringList());
    }

    // A process that quits right after a burst of changes leaves the last
    // of them in every file: quitting waits for the saves still pending.
    void quittingRightAfterChangesKeepsTheLast()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        QProcess saver;
        saver.start(helperPath("quit_saver"), {folder, QStringLiteral("1"), QStringLiteral("100")});
        QVERIFY(saver.waitForFinished(60000));
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver.exitCode(), 0);

        const Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
        QCOMPARE(changingSessionListNumber(store.loadSessions()), 100);
        QCOMPARE(store.loadSettings().maxTokens, 100);
        const MemoryStore memory(folder);
        QCOMPARE(memory.items().size(), 100);
        QCOMPARE(memory.items().last().title, QStringLiteral("第 100 条"));
    }
};

KORVA_TEST_MAIN(CrashConsistencyTest)
#include "tst_crash_consistency.moc"
