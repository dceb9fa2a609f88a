#include "TestMain.h"

#include "FileSizeLimit.h"
#include "PipeFeeder.h"
#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/RunInParallel.h"
#include "platform/Saver.h"
#include "platform/StoreFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korva::platform;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

std::optional<QByteArray> decodeIfValid(const QByteArray &bytes)
{
    if (bytes.startsWith("ok"))
        return bytes;
    return std::nullopt;
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    // Every part runs once, the first on the caller's thread and each other
    // on one of its own; a failure comes back, the earliest part's first.
    void partsRunOnceEachAndTheirFirstFailureComesBack()
    {
        for (std::size_t parts : {std::size_t(1), std::size_t(2), std::size_t(4)}) {
            std::vector<int> runs(parts, 0);
            std::vector<std::thread::id> threads(parts);
            korva::platform::runInParts(parts, [&](std::size_t part) {
                ++runs[part];
                threads[part] = std::this_thread::get_id();
            });
            QCOMPARE(std::count(runs.cbegin(), runs.cend(), 1), qsizetype(parts));
            QVERIFY(threads[0] == std::this_thread::get_id());
            QCOMPARE(std::set<std::thread::id>(threads.cbegin(), threads.cend()).size(), parts);
        }
        try {
            korva::platform::runInParts(4, [](std::size_t part) {
                if (part >= 2)
                    throw std::runtime_error(std::to_string(part));
            });
            QFAIL("no failure came back");
        } catch (const std::runtime_error &failure) {
            QCOMPARE(QByteArray(failure.what()), QByteArray("2"));
        }
    }

    void defaultAppFolderIsTheDataFolderWithKorva()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QCOMPARE(defaultAppFolder(), QDir(data.path()).filePath(QStringLiteral("Korva")));
        QCOMPARE(prepareAppFolder(), QDir(data.path()).filePath(QStringLiteral("Korva")));
        QVERIFY(QFileInfo(defaultAppFolder()).isDir());
        qunsetenv("XDG_DATA_HOME");
    }

    void appFolderIsOwnerOnly()
    {
        QTemporaryDir root;
        const mode_t oldMask = ::umask(0);
        const QString fresh = root.filePath(QStringLiteral("a/b/Korva"));
        QCOMPARE(prepareAppFolder(fresh), fresh);
        ::umask(oldMask);
        QCOMPARE(modeOf(fresh), mode_t(0700));

        // A folder left open by an earlier version is closed again.
        const QString existing = root.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(existing));
        ::chmod(QFile::encodeName(existing).constData(), 0755);
        prepareAppFolder(existing);
        QCOMPARE(modeOf(existing), mode_t(0700));
    }

    void atomicWriteCreatesAndReplacesOwnerOnlyFiles()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("sessions.json"));
        const mode_t oldMask = ::umask(0);
        QVERIFY(writeFileAtomically(path, "first"));
        ::umask(oldMask);
        QCOMPARE(contentOf(path), QByteArray("first"));
        QCOMPARE(modeOf(path), mode_t(0600));

        QVERIFY(writeFileAtomically(path, "second"));
        QCOMPARE(contentOf(path), QByteArray("second"));
        QVERIFY(writeFileAtomically(path, QList<QByteArrayView>{"in ", "", "pieces"}));
        QCOMPARE(contentOf(path), QByteArray("in pieces"));
        QVERIFY(writeFileAtomically(path, QByteArray()));
        QCOMPARE(contentOf(path), QByteArray());
        QCOMPARE(entriesOf(root.path()), QStringList{QStringLiteral("sessions.json")});
    }

    void atomicWriteCanRefuseToReplace()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("kept"));
        QVERIFY(writeFileAtomically(path, "earlier", ExistingFile::Keep));
        QVERIFY(!writeFileAtomically(path, "later", ExistingFile::Keep));
        QCOMPARE(contentOf(path), QByteArray("earlier"));
        QCOMPARE(entriesOf(root.path()), QStringList{QStringLiteral("kept")});
    }

    void failedWriteLeavesOldFileAndNoTemporary()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("sessions.json"));
        QVERIFY(writeFileAtomically(path, "old content"));
        {
            // The disk "fills up" part way through the new content.
            FileSizeLimit limit(4096);
            QVERIFY(!writeFileAtomically(path, QByteArray(100'000, 'x')));
        }
        QCOMPARE(contentOf(path), QByteArray("old content"));
        QCOMPARE(entriesOf(root.path()), QStringList{QStringLiteral("sessions.json")});

        // The rename fails: a folder stands where the file should go.
        const QString blocked = root.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
        QVERIFY(!writeFileAtomically(blocked, "bytes"));
        QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
        QCOMPARE(entriesOf(root.path()),
                 (QStringList{QStringLiteral("blocked"), QStringLiteral("sessions.json")}));

        QVERIFY(!writeFileAtomically(root.filePath(QStringLiteral("no/such/folder/file")), "x"));
    }

    // Jobs run on the saver's thread, one at a time, whichever thread hands
    // them in; a job waiting for its turn gives way to a newer one for the
    // same file, so a pile of saves ends with the newest content only.
    void saverRunsOneJobAtATimeAndOnlyTheNewestOfAPile()
    {
        std::mutex lock;
        QStringList ran;
        const auto note = [&](const QString &what) {
            const std::lock_guard guard(lock);
            ran.append(what);
        };
        std::promise<void> firstStarted;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> ranOnCaller = false;

        Saver saver(QStringLiteral("korva.test"));
        QCOMPARE(saver.label(), QStringLiteral("korva.test"));
        QSignalSpy saved(&saver, &Saver::saved);
        QSignalSpy failed(&saver, &Saver::failed);
        saver.submit(QStringLiteral("a"), [&] {
            firstStarted.set_value();
            released.wait();
            note(QStringLiteral("a0"));
            return QString();
        });
        firstStarted.get_future().wait();
        for (int i = 1; i <= 100; ++i) {
            saver.submit(QStringLiteral("a"), [&, i] {
                ranOnCaller = ranOnCaller || std::this_thread::get_id() == caller;
                note(QStringLiteral("a%1").arg(i));
                return QString();
            });
        }
        saver.submit(QStringLiteral("b"), [&] {
            note(QStringLiteral("b"));
            return QStringLiteral("磁盘已满");
        });
        release.set_value();
        QTRY_COMPARE(saved.count() + failed.count(), 3);
        QCOMPARE(ran, (QStringList{QStringLiteral("a0"), QStringLiteral("a100"), QStringLiteral("b")}));
        QVERIFY(!ranOnCaller);
        QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("a"));
        QCOMPARE(saved.at(1).at(0).toString(), QStringLiteral("a"));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("b"));
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("磁盘已满"));

        // From many threads at once, for many files: never two jobs at a time.
        std::atomic<int> running = 0;
        std::atomic<int> overlaps = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    saver.submit(QStringLiteral("f%1-%2").arg(t).arg(i), [&] {
                        if (running.fetch_add(1) != 0)
                            overlaps.fetch_add(1);
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                        running.fetch_sub(1);
                        return QString();
                    });
                }
            });
        }
        for (auto &thread : threads)
            thread.join();
        saver.waitUntilIdle();
        QCOMPARE(overlaps.load(), 0);
    }

    // Destroying a saver (as quitting does) waits for the last job handed in.
    void destroyingASaverWaitsForItsLastJob()
    {
        std::atomic<int> done = 0;
        {
            Saver saver(QStringLiteral("korva.test"));
            for (int i = 0; i < 3; ++i) {
                saver.submit(QStringLiteral("f%1").arg(i), [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    done.fetch_add(1);
                    return QString();
                });
            }
        }
        QCOMPARE(done.load(), 3);
    }

    // Jobs run below the caller's priority: on two cores an encode of a
    // long history must leave the window's thread its core.
    void saverJobsGiveWayToTheCaller()
    {
        const int callers = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        std::atomic<int> jobs = callers;
        {
            Saver saver(QStringLiteral("korva.test"));
            saver.submit(QStringLiteral("f"), [&] {
                jobs = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
                return QString();
            });
        }
        QVERIFY2(jobs.load() > callers, qPrintable(QStringLiteral("%1 vs %2").arg(jobs.load()).arg(callers)));
    }

    void missingStoreFileLoadsAsNothingWithoutACopy()
    {
        QTemporaryDir root;
        QVERIFY(!loadStoreFile(root.filePath(QStringLiteral("memory.json")), decodeIfValid));
        QVERIFY(entriesOf(root.path()).isEmpty());
    }

    void damagedStoreFileIsKeptAside()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("memory.json"));
        putFile(path, "damaged bytes");
        const QString before = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(!loadStoreFile(path, decodeIfValid));
        const QString after = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));

        const QStringList entries = entriesOf(root.path());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0), QStringLiteral("memory.json"));
        const QString copyName = entries.at(1);
        const QRegularExpression pattern(QStringLiteral("^memory\\.json\\.damaged-(\\d{8}-\\d{6})$"));
        const auto match = pattern.match(copyName);
        QVERIFY2(match.hasMatch(), qPrintable(copyName));
        QVERIFY(match.captured(1) >= before && match.captured(1) <= after);
        QCOMPARE(contentOf(root.filePath(copyName)), QByteArray("damaged bytes"));
        QCOMPARE(modeOf(root.filePath(copyName)), mode_t(0600));
        // The file itself stays until the next save replaces it.
        QCOMPARE(contentOf(path), QByteArray("damaged bytes"));

        // Loading the same damaged file again keeps no second copy.
        QVERIFY(!loadStoreFile(path, decodeIfValid));
        QCOMPARE(entriesOf(root.path()).size(), 2);

        // The next save replaces the file; the copy keeps what the user had.
        QVERIFY(writeFileAtomically(path, "ok new"));
        QCOMPARE(contentOf(root.filePath(copyName)), QByteArray("damaged bytes"));
        QCOMPARE(*loadStoreFile(path, decodeIfValid), QByteArray("ok new"));
        QCOMPARE(entriesOf(root.path()).size(), 2);
    }

    void damagedCopyNeverOverwritesAnEarlierOne()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("usage.json"));
        putFile(path, "second damage");
        // Earlier copies named for this second and the next one.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList earlier;
        for (int s = 0; s < 2; ++s) {
            earlier << path + QStringLiteral(".damaged-")
                    + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            putFile(earlier.last(), "first damage");
        }
        QVERIFY(!loadStoreFile(path, decodeIfValid));
        for (const QString &copy : earlier)
            QCOMPARE(contentOf(copy), QByteArray("first damage"));
        const QStringList entries = entriesOf(root.path());
        QCOMPARE(entries.size(), 4);
        int holdingSecond = 0;
        for (const QString &name : entries)
            holdingSecond += contentOf(root.filePath(name)) == "second damage";
        QCOMPARE(holdingSecond, 2); // the file and its new copy
    }

    void storeFilesNotToBeReadAreSetAsideByRenaming_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a device behind a link") << "device";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a sparse 50 GB file") << "huge";
    }

    // A file that is no regular file, or larger than any store file can be,
    // is not read at all: it loads as damaged and is renamed aside, without
    // a byte copied, so the next start finds no file and the next save a
    // free name.
    void storeFilesNotToBeReadAreSetAsideByRenaming()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("sessions.json"));
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        } else {
            putFile(path, {});
            QCOMPARE(::truncate(encoded.constData(), 50LL * 1024 * 1024 * 1024), 0);
        }
        struct stat before
        { };
        QCOMPARE(::lstat(encoded.constData(), &before), 0);

        {
            // Should the load wait on the pipe, the feeder ends the wait.
            std::unique_ptr<korva::test::PipeFeeder> feeder;
            if (kind == QLatin1String("pipe"))
                feeder = std::make_unique<korva::test::PipeFeeder>(path, "ok from a pipe");
            QVERIFY(!loadStoreFile(path, decodeIfValid));
        }
        const QStringList entries = entriesOf(root.path());
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries.first().startsWith(QStringLiteral("sessions.json.damaged-")),
                 qPrintable(entries.first()));
        struct stat after
        { };
        QCOMPARE(::lstat(QFile::encodeName(root.filePath(entries.first())).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!loadStoreFile(path, decodeIfValid));
        QCOMPARE(entriesOf(root.path()).size(), 1);
    }

    // Running out of memory while decoding counts as damage, never as an
    // abort; what was read is kept aside.
    void anAllocationFailureWhileDecodingIsNoAbort()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("usage.json"));
        putFile(path, "ok but too big to decode");
        const auto decodeOutOfMemory
            = [](const QByteArray &) -> std::optional<QByteArray> { throw std::bad_alloc(); };
        QVERIFY(!loadStoreFile(path, decodeOutOfMemory));
        QCOMPARE(entriesOf(root.path()).size(), 2);
        QCOMPARE(contentOf(path), QByteArray("ok but too big to decode"));
    }

    void validStoreFileLoadsWithoutCopy()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("persona.json"));
        putFile(path, "ok content");
        QCOMPARE(*loadStoreFile(path, decodeIfValid), QByteArray("ok content"));
        QCOMPARE(entriesOf(root.path()), QStringList{QStringLiteral("persona.json")});
    }
};

KORVA_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
