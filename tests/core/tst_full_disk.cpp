#include "TestMain.h"

#include "ChangingSessionLists.h"
#include "StoredFileReading.h"

#include "platform/InMemoryKeychain.h"
#include "prompts/MemoryStore.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

// Every file under a folder with its content, relative names first.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFileBytes(path));
    }
    return files;
}

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT
private slots:
    // On a disk with no room left every save fails, and each failure is
    // noted with its reason for the person: the app goes on with what it
    // holds, each file keeps its last good content, and no temporary file
    // is left behind, however many saves were tried.
    void savesOnAFullDiskChangeNothing()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        {
            Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
            store.saveSessions(changingSessionList(7));
            AppSettings settings = AppSettings::makeDefault();
            settings.maxTokens = 1234;
            store.saveSettings(settings);
            MemoryItem note;
            note.title = QStringLiteral("已有的一条");
            MemoryStore(folder).add(note);
            UsageStore(folder).record(std::nullopt, QStringLiteral("m"), QStringLiteral("p"), {},
                                      QStringLiteral("答"), QDateTime::currentDateTimeUtc());
        }
        const QMap<QString, QByteArray> before = snapshot(folder);
        QCOMPARE(before.keys(),
                 QStringList({QStringLiteral("memory.json"), QStringLiteral("sessions.json"),
                              QStringLiteral("settings.json"), QStringLiteral("usage.json")}));

        QProcess saver;
        saver.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("full_disk_saver")),
                    {folder, QStringLiteral("64"), QStringLiteral("25")});
        QVERIFY(saver.waitForFinished(60000));
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver.exitCode(), 0);
        QCOMPARE(saver.readAllStandardError(), QByteArray());
        QCOMPARE(
            QString::fromUtf8(saver.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({QStringLiteral("failed saves 无法写入 memory.json（磁盘已满） "
                                        "无法写入 sessions.json（磁盘已满） "
                                        "无法写入 settings.json（磁盘已满） "
                                        "无法写入 usage.json（磁盘已满）"),
                         QStringLiteral("notes kept in memory 25"), QStringLiteral("sessions on disk 7"),
                         QStringLiteral("max tokens on disk 1234"), QStringLiteral("notes on disk 1"),
                         QStringLiteral("usage on disk 1")}));

        // Byte for byte as before, and nothing more: no temporaries, no
        // half-made daily copy, no copies of "damaged" files.
        QCOMPARE(snapshot(folder), before);

        // Once there is room again, saving works as ever.
        Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
        store.saveSessions(changingSessionList(8));
        QCOMPARE(changingSessionListNumber(store.loadSessions()), 8);
    }
};

KORVA_TEST_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
