#include "TestMain.h"

#include "ChangingSessionLists.h"
#include "StoredFileReading.h"

#include "platform/DailyBackup.h"
#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

using namespace korva;
using namespace korva::test;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT
private slots:
    // The day's first save copies what was there; later saves that day leave
    // the copy alone, and the copy brings the conversations back by hand.
    void firstSaveOfTheDayKeepsTheFileAsItStood()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        const auto keychain = std::make_shared<platform::InMemoryKeychain>();
        Store store(keychain, folder);
        const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
        const QString today
            = QDir(backups).filePath(QStringLiteral("sessions-%1.json")
                                         .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));

        store.saveSessions(changingSessionList(1));
        store.waitForSaves();
        QVERIFY(!QFileInfo::exists(today)); // nothing stood there yet
        const QByteArray first = readFileBytes(QDir(folder).filePath(QStringLiteral("sessions.json")));
        store.saveSessions(changingSessionList(2));
        store.waitForSaves();
        store.saveSessions(changingSessionList(3));
        store.waitForSaves();
        QCOMPARE(fileNamesIn(backups), QStringList{QFileInfo(today).fileName()});
        QCOMPARE(readFileBytes(today), first);
        QCOMPARE(modeOf(backups), mode_t(0700));
        QCOMPARE(modeOf(today), mode_t(0600));

        // A new store (the next start) the same day makes no second copy.
        Store(keychain, folder).saveSessions(changingSessionList(4));
        QCOMPARE(readFileBytes(today), first);

        // Recovery by hand: the copy put in the main file's place.
        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("sessions.json"))));
        QVERIFY(QFile::copy(today, QDir(folder).filePath(QStringLiteral("sessions.json"))));
        QCOMPARE(store.loadSessions(), changingSessionList(1));
    }

    // Over many days only the newest seven copies stay; files that are not
    // daily copies are never touched.
    void onlyTheNewestSevenDaysStay()
    {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("sessions.json"));
        const QString backups = root.filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));
        const QStringList strangers
            = {QStringLiteral("sessions-notes.json"), QStringLiteral("sessions-20251399.json"),
               QStringLiteral("memory-20200101.json")};
        for (const QString &name : strangers)
            writeFileBytes(QDir(backups).filePath(name), "x");

        platform::DailyBackup backup(file);
        const QDate start(2025, 12, 25);
        QCOMPARE(backup.beforeSave(start.addDays(-1)), QString()); // nothing saved yet
        writeFileBytes(file, "first");
        for (int day = 0; day < 12; ++day) {
            const QDate date = start.addDays(day);
            QCOMPARE(backup.beforeSave(date), backup.copyPath(date));
            writeFileBytes(file, "day " + QByteArray::number(day) + " a");
            QCOMPARE(backup.beforeSave(date), QString());
            writeFileBytes(file, "day " + QByteArray::number(day) + " b");
        }
        QStringList expected = strangers;
        for (int day = 5; day < 12; ++day)
            expected << QFileInfo(backup.copyPath(start.addDays(day))).fileName();
        expected.sort();
        QStringList found = fileNamesIn(backups);
        found.sort();
        QCOMPARE(found, expected);
        QCOMPARE(QFileInfo(backup.copyPath(QDate(2026, 1, 5))).fileName(),
                 QStringLiteral("sessions-20260105.json"));
        QCOMPARE(readFileBytes(backup.copyPath(QDate(2026, 1, 5))), QByteArray("day 10 b"));
    }
};

KORVA_TEST_MAIN(BackupTest)
#include "tst_backup.moc"
