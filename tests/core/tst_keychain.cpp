// Runs against a real Secret Service: scripts/test.sh starts a private,
// unlocked gnome-keyring on a private session bus with a throwaway HOME.
#include "TestMain.h"

#include "platform/SecretServiceKeychain.h"
#include "records/Store.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <thread>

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

} // namespace

class KeychainTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        const KeychainAvailability availability = SecretServiceKeychain(kTestService).availability();
        QVERIFY2(availability.available,
                 qPrintable(QStringLiteral("no Secret Service (run through scripts/test.sh): ")
                            + availability.reason));
        QVERIFY(availability.reason.isEmpty());
    }

    void readUpdateOrAddDelete()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        QCOMPARE(keychain.service(), kTestService);
        const QString account = QStringLiteral("round-trip");
        keychain.remove(account);
        QCOMPARE(keychain.read(account), std::nullopt);

        QVERIFY(keychain.write(account, QStringLiteral("sk-第一个🔑key")));
        QCOMPARE(keychain.read(account), QStringLiteral("sk-第一个🔑key"));
        QVERIFY(keychain.write(account, QStringLiteral("sk-second")));
        QCOMPARE(keychain.read(account), QStringLiteral("sk-second"));

        QVERIFY(keychain.remove(account));
        QCOMPARE(keychain.read(account), std::nullopt);
        QVERIFY(keychain.remove(account)); // nothing left to delete
    }

    void itemsAreSeparateByServiceAndAccount()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain ours(kTestService);
        SecretServiceKeychain other(kTestService + QStringLiteral(".other"));
        const QString account = QStringLiteral("provider-key-1");
        QVERIFY(ours.write(account, QStringLiteral("ours")));
        QVERIFY(other.write(account, QStringLiteral("theirs")));
        QVERIFY(ours.write(QStringLiteral("provider-key-2"), QStringLiteral("second")));
        QCOMPARE(ours.read(account), QStringLiteral("ours"));
        QCOMPARE(other.read(account), QStringLiteral("theirs"));
        QVERIFY(ours.remove(account));
        QCOMPARE(other.read(account), QStringLiteral("theirs"));
        QCOMPARE(ours.read(QStringLiteral("provider-key-2")), QStringLiteral("second"));
        other.remove(account);
        ours.remove(QStringLiteral("provider-key-2"));
    }

    void callsFromAnotherThreadAreAnswered()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD"))
            return;
        SecretServiceKeychain keychain(kTestService);
        QVERIFY(keychain.write(QStringLiteral("threaded"), QStringLiteral("value")));
        std::optional<QString> seen;
        bool done = false;
        std::thread worker([&] {
            seen = keychain.read(QStringLiteral("threaded"));
            done = true;
        });
        // The call is carried to this thread, so keep its events flowing.
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        worker.join();
        QCOMPARE(seen, QStringLiteral("value"));
        keychain.remove(QStringLiteral("threaded"));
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
        QCOMPARE(store.apiKey(), key);
        QCOMPARE(keychain->read(QStringLiteral("api-key")), key);
        QCOMPARE(store.maskedAPIKey(), QStringLiteral("sk-l••••cdef"));

        store.saveSettings(store.loadSettings());
        store.saveSessions({Session::makeNew(WritingMode::normal)});
        QVERIFY(!filesUnder(folder.path()).isEmpty());
        QVERIFY(!anyFileContains(folder.path(), key.toUtf8()));

        store.setAPIKey(QStringLiteral("   "));
        QCOMPARE(store.apiKey(), std::nullopt);
        QCOMPARE(store.maskedAPIKey(), QStringLiteral("未配置"));
    }

    // Runs itself again in a process that has no session bus: the keychain
    // says why it is unavailable, and nothing falls back to a plaintext file.
    void withoutSecretServiceNothingIsStored()
    {
        if (qEnvironmentVariableIsSet("KORVA_KEYCHAIN_CHILD")) {
            SecretServiceKeychain keychain(kTestService);
            const KeychainAvailability availability = keychain.availability();
            QVERIFY(!availability.available);
            QVERIFY(!availability.reason.isEmpty());
            QVERIFY(!keychain.write(QStringLiteral("api-key"), QStringLiteral("sk-plaintext-canary")));
            QCOMPARE(keychain.read(QStringLiteral("api-key")), std::nullopt);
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
