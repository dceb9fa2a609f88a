// Runs against a real Secret Service: scripts/test.sh starts a private,
// unlocked gnome-keyring on a private session bus with a throwaway HOME.
#include "TestMain.h"

#include "platform/SecretServiceKeychain.h"
#include "records/Store.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>

using namespace korva;
using namespace korva::platform;

namespace {

const QString kTestService = QStringLiteral("app.korva.Korva.tst-keychain");

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

bool anyFileContains(const QString &folder, const QByteArray &needle)
{
    for (const QString &path : filesUnder(folder)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

// Runs one job and waits for how it ended.
KeychainOutcome outcomeOf(const std::function<void(QObject *, Keychain::Done)> &job)
{
    QObject context;
    std::optional<KeychainOutcome> seen;
    job(&context, [&seen](const KeychainOutcome &outcome) { seen = outcome; });
    if (!QTest::qWaitFor([&seen] { return seen.has_value(); }, 10000))
        return {KeychainOutcome::Result::failed, std::nullopt, QStringLiteral("no answer")};
    return *seen;
}

KeychainOutcome readOf(Keychain &keychain, const QString &account)
{
    return outcomeOf([&](QObject *context, Keychain::Done done) { keychain.read(account, context, done); });
}

bool written(Keychain &keychain, const QString &account, const QString &value)
{
    return outcomeOf(
               [&](QObject *context, Keychain::Done done) { keychain.write(account, value, context, done); })
        .succeeded();
}

bool removed(Keychain &keychain, const QString &account)
{
    return outcomeOf([&](QObject *context, Keychain::Done done) { keychain.remove(account, context, done); })
        .succeeded();
}

} // namespace

class KeychainTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        const KeychainOutcome probe = readOf(keychain, QStringLiteral("never-stored"));
        QVERIFY2(
            probe.succeeded(),
            qPrintable(QStringLiteral("no Secret Service (run through scripts/test.sh): ") + probe.problem));
        QCOMPARE(probe.value, std::nullopt);
    }

    void readUpdateOrAddDelete()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        QCOMPARE(keychain.service(), kTestService);
        const QString account = QStringLiteral("round-trip");
        removed(keychain, account);
        QCOMPARE(readOf(keychain, account).value, std::nullopt);

        QVERIFY(written(keychain, account, QStringLiteral("sk-第一个🔑key")));
        QCOMPARE(readOf(keychain, account).value, QStringLiteral("sk-第一个🔑key"));
        QVERIFY(written(keychain, account, QStringLiteral("sk-second")));
        QCOMPARE(readOf(keychain, account).value, QStringLiteral("sk-second"));

        QVERIFY(removed(keychain, account));
        QCOMPARE(readOf(keychain, account).value, std::nullopt);
        QVERIFY(removed(keychain, account)); // nothing left to delete
    }

    void itemsAreSeparateByServiceAndAccount()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain ours(kTestService);
        SecretServiceKeychain other(kTestService + QStringLiteral(".other"));
        const QString account = QStringLiteral("provider-key-1");
        QVERIFY(written(ours, account, QStringLiteral("ours")));
        QVERIFY(written(other, account, QStringLiteral("theirs")));
        QVERIFY(written(ours, QStringLiteral("provider-key-2"), QStringLiteral("second")));
        QCOMPARE(readOf(ours, account).value, QStringLiteral("ours"));
        QCOMPARE(readOf(other, account).value, QStringLiteral("theirs"));
        QVERIFY(removed(ours, account));
        QCOMPARE(readOf(other, account).value, QStringLiteral("theirs"));
        QCOMPARE(readOf(ours, QStringLiteral("provider-key-2")).value, QStringLiteral("second"));
        removed(other, account);
        removed(ours, QStringLiteral("provider-key-2"));
    }

    // Jobs started one after another without waiting end later, never
    // inside the call, and in the order they were started; a job whose
    // context is gone ends without a word.
    void jobsEndLaterAndInOrder()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        const QString account = QStringLiteral("in-order");
        QObject context;
        QStringList ends;
        const auto note = [&ends](const QString &what) {
            return [&ends, what](const KeychainOutcome &outcome) {
                ends << what + QLatin1Char(' ')
                        + (outcome.succeeded() ? outcome.value.value_or(QStringLiteral("-"))
                                               : outcome.problem);
            };
        };
        auto gone = std::make_unique<QObject>();
        bool heardByGone = false;
        keychain.write(account, QStringLiteral("v1"), &context, note(QStringLiteral("write")));
        keychain.read(account, gone.get(), [&heardByGone](const KeychainOutcome &) { heardByGone = true; });
        keychain.read(account, &context, note(QStringLiteral("read")));
        keychain.remove(account, &context, note(QStringLiteral("remove")));
        keychain.read(account, &context, note(QStringLiteral("read")));
        gone.reset();
        QVERIFY(ends.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 4, 10000);
        QCOMPARE(ends,
                 (QStringList{QStringLiteral("write -"), QStringLiteral("read v1"),
                              QStringLiteral("remove -"), QStringLiteral("read -")}));
        QVERIFY(!heardByGone);
    }

    // Jobs asked for while the keychain is held wait until it is released,
    // then run in the order they were asked for.
    void heldJobsWaitUntilReleased()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        const QString account = QStringLiteral("held");
        QVERIFY(written(keychain, account, QStringLiteral("v1")));
        keychain.holdJobs();
        QObject context;
        QStringList ends;
        keychain.read(account, &context, [&ends](const KeychainOutcome &outcome) {
            ends << outcome.value.value_or(QStringLiteral("-"));
        });
        keychain.remove(account, &context,
                        [&ends](const KeychainOutcome &) { ends << QStringLiteral("removed"); });
        QTest::qWait(300);
        QVERIFY(ends.isEmpty());

        keychain.releaseJobs();
        QTRY_COMPARE_WITH_TIMEOUT(ends, (QStringList{QStringLiteral("v1"), QStringLiteral("removed")}),
                                  10000);
        QCOMPARE(readOf(keychain, account).value, std::nullopt);
    }

    // A job started on another thread ends on that thread.
    void jobsFromAnotherThreadEndThere()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        QVERIFY(written(keychain, QStringLiteral("threaded"), QStringLiteral("value")));
        QThread worker;
        worker.start();
        QObject there;
        there.moveToThread(&worker);
        std::atomic<bool> done = false;
        std::optional<QString> seen;
        QThread *endedOn = nullptr;
        QMetaObject::invokeMethod(&there, [&] {
            keychain.read(QStringLiteral("threaded"), &there, [&](const KeychainOutcome &outcome) {
                seen = outcome.value;
                endedOn = QThread::currentThread();
                done = true;
            });
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        worker.quit();
        worker.wait();
        QCOMPARE(seen, QStringLiteral("value"));
        QCOMPARE(endedOn, &worker);
        removed(keychain, QStringLiteral("threaded"));
    }

    void storeKeepsTheKeyOnlyInTheKeychain()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        QTemporaryDir folder;
        auto keychain = std::make_shared<SecretServiceKeychain>(kTestService);
        Store store(keychain, folder.path());
        QCOMPARE(store.keychainService(), kTestService);
        const QString key = QStringLiteral("sk-live-0123456789abcdef");
        store.setAPIKey(QStringLiteral("  ") + key + QStringLiteral("  \n"));
        QTRY_VERIFY_WITH_TIMEOUT(store.isAPIKeyKnown(), 10000);
        QCOMPARE(store.apiKey(), key);
        QCOMPARE(readOf(*keychain, QStringLiteral("api-key")).value, key);
        QCOMPARE(store.maskedAPIKey(), QStringLiteral("sk-l••••cdef"));

        store.saveSettings(store.loadSettings());
        store.saveSessions({Session::makeNew(WritingMode::normal)});
        store.waitForSaves();
        QVERIFY(!filesUnder(folder.path()).isEmpty());
        QVERIFY(!anyFileContains(folder.path(), key.toUtf8()));

        store.setAPIKey(QStringLiteral("   "));
        QTRY_VERIFY_WITH_TIMEOUT(store.isAPIKeyKnown(), 10000);
        QCOMPARE(store.apiKey(), std::nullopt);
        QCOMPARE(store.maskedAPIKey(), QStringLiteral("未配置"));
    }

    // Runs itself again in a process that has no session bus: the keychain
    // says why it cannot be used, and nothing falls back to a plaintext file.
    void withoutSecretServiceNothingIsStored()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD")) {
            SecretServiceKeychain keychain(kTestService);
            const KeychainOutcome probe = readOf(keychain, QStringLiteral("api-key"));
            QCOMPARE(probe.result, KeychainOutcome::Result::failed);
            QVERIFY(!probe.problem.isEmpty());
            QVERIFY(!written(keychain, QStringLiteral("api-key"), QStringLiteral("sk-plaintext-canary")));
            QCOMPARE(readOf(keychain, QStringLiteral("api-key")).value, std::nullopt);
            return;
        }
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_KEYCHAIN_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("withoutSecretServiceNothingIsStored")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardOutput().constData());
        QVERIFY(!anyFileContains(home.path(), "sk-plaintext-canary"));
    }
};

KORVA_TEST_MAIN(KeychainTest)
#include "tst_keychain.moc"
