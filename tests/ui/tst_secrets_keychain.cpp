// Runs against a real Secret Service: scripts/test.sh starts a private,
// unlocked gnome-keyring on a private session bus with a throwaway HOME.
// Each case runs a scripted session in a child process (this program again)
// so that everything it prints can be searched for the keys.
#include "TestMain.h"

#include "AppModel.h"
#include "FakeModelServer.h"

#include "platform/SecretServiceKeychain.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

using namespace korva;
using namespace korva::platform;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

const QString kService = QStringLiteral("app.korva.Korva.tst-secrets");
const QString kDefaultKey = QStringLiteral("sk-default-7f3a9c1e5b2d4f60");
const QString kChannelKey = QStringLiteral("sk-channel-0b8e6d4c2a1f3e59");
const char *kChildFolder = "KORVA_SECRETS_FOLDER";

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// What a child says: one line per observation.
void report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildFolder);
}

struct ChildRun
{
    QByteArray out;
    QByteArray err;
    bool ok = false;
};

// Runs one test function of this program in a child over `folder`.
ChildRun runChild(const QString &function, const QString &folder, bool withSecretService)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), folder);
    if (!withSecretService)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + folder + QStringLiteral("-no-bus"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {function, QStringLiteral("-silent")});
    ChildRun run;
    run.ok = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit
        && child.exitCode() == 0;
    run.out = child.readAllStandardOutput();
    run.err = child.readAllStandardError();
    return run;
}

// The keys in every form a leak could take.
QList<QByteArray> keyForms()
{
    QList<QByteArray> forms;
    for (const QString &key : {kDefaultKey, kChannelKey}) {
        forms << key.toUtf8() << key.toUtf8().toBase64() << key.toUtf8().toPercentEncoding()
              << QByteArray(reinterpret_cast<const char *>(key.utf16()), key.size() * 2)
              << key.mid(3).toUtf8(); // without its "sk-"
    }
    return forms;
}

QString leakIn(const QByteArray &bytes)
{
    for (const QByteArray &form : keyForms()) {
        if (bytes.contains(form))
            return QString::fromUtf8(form);
    }
    return {};
}

// Every file under the app folder is owner-only and holds no key.
void checkFolder(const QString &folder)
{
    QCOMPARE(modeOf(folder), mode_t(0700));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QCOMPARE(modeOf(path), info.isDir() ? mode_t(0700) : mode_t(0600));
        if (!info.isFile())
            continue;
        ++files;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString leak = leakIn(file.readAll());
        QVERIFY2(leak.isEmpty(), qPrintable(path + QStringLiteral(" holds ") + leak));
    }
    QVERIFY(files >= 3);
}

// A chat session through the app model over the fake model service: keys
// set through the screens' calls, answers, failures whose replies quote the
// key back, a connection test. Reports every text the user could read.
struct ScriptedSession
{
    std::shared_ptr<Keychain> keychain;
    Store store;
    ProviderStore providers;
    UsageStore usage;
    QNetworkAccessManager network;
    FakeModelServer server;
    AppModel model{AppModelServices{&store, &providers, &usage, &network}};

    ScriptedSession(std::shared_ptr<Keychain> chain, const QString &folder)
        : keychain(chain)
        , store(chain, folder)
        , providers(chain, folder)
        , usage(folder)
    {
        QObject::connect(&model, &AppModel::errorTextChanged, [this] {
            if (!model.errorText().isEmpty())
                report(QStringLiteral("error text: ") + model.errorText());
        });
        model.bootstrap();
        settleKeys();
    }

    // Waits until the keys being read or changed are known.
    void settleKeys()
    {
        if (!QTest::qWaitFor([this] { return model.requestKey().isKnown(); }, 10000))
            report(QStringLiteral("keys never known"));
    }

    void sendAndWait(const QString &text)
    {
        if (model.send(text) && !QTest::qWaitFor([this] { return !model.isStreaming(); }, 10000))
            report(QStringLiteral("no end of the answer"));
    }

    void testConnection()
    {
        QString seen;
        model.testConnection([&seen](const QString &text) { seen = text; });
        if (!QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, 10000))
            report(QStringLiteral("no end of the connection test"));
        report(QStringLiteral("connection test: ") + seen);
    }

    // Replies that repeat what they were sent, as some broken proxies do.
    static QByteArray echoing(const QString &key)
    {
        return "{\"error\":{\"message\":\"Incorrect API key provided: " + key.toUtf8()
            + "\",\"header\":\"Bearer " + key.toUtf8() + "\"}}";
    }
};

} // namespace

class SecretsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (inChild())
            return;
        QTemporaryDir folder;
        Store probe(std::make_shared<SecretServiceKeychain>(kService), folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(probe.isAPIKeyKnown(), 10000);
        QVERIFY2(probe.keychainAvailability().available,
                 qPrintable(QStringLiteral("no Secret Service (run through scripts/test.sh): ")
                            + probe.keychainAvailability().reason));
    }

    // A default key and a channel key are stored and used; afterwards neither
    // is in any file of the app folder, in anything the app printed, or in any
    // text it showed, even when the service quotes the key back.
    void keysStayInTheKeychain()
    {
        QTemporaryDir root;
        const QString folder
            = inChild() ? qEnvironmentVariable(kChildFolder) : root.filePath(QStringLiteral("Korva"));
        if (inChild()) {
            ScriptedSession session(std::make_shared<SecretServiceKeychain>(kService), folder);
            Provider channel = *session.providers.current();
            channel.baseURL = session.server.baseUrl();
            session.providers.update(channel);
            session.model.chooseProvider(channel);

            // The default key, through the settings screen's call.
            session.model.setAPIKey(QStringLiteral("  ") + kDefaultKey + QStringLiteral("\n"));
            session.settleKeys();
            report(QStringLiteral("masked default: ") + session.model.apiKeyMasked());
            session.server.enqueue(FakeReply::streamOf({QStringLiteral("好的"), QStringLiteral("。")}));
            session.sendAndWait(QStringLiteral("第一句"));
            session.server.enqueue(FakeReply::json(403, ScriptedSession::echoing(kDefaultKey)));
            session.sendAndWait(QStringLiteral("第二句"));
            session.server.enqueue(FakeReply::text(200, "text/plain", ScriptedSession::echoing(kDefaultKey)));
            session.sendAndWait(QStringLiteral("第三句"));

            // A channel key of its own, which then goes with the requests.
            session.providers.keychain()->setKey(kChannelKey, channel.id);
            session.settleKeys();
            report(QStringLiteral("masked channel: ")
                   + session.providers.keychain()->maskedKey(channel.id.toString(QUuid::WithoutBraces)));
            session.server.enqueue(FakeReply::json(401, ScriptedSession::echoing(kChannelKey)));
            session.sendAndWait(QStringLiteral("第四句"));
            session.server.enqueue(FakeReply::json(500, ScriptedSession::echoing(kChannelKey)));
            session.testConnection();
            session.server.enqueue(FakeReply::json(200, ScriptedSession::echoing(kChannelKey)));
            session.testConnection();
            session.model.saveSettings();
            session.model.persist();

            int withDefault = 0;
            int withChannel = 0;
            for (const auto &request : session.server.requests()) {
                const QByteArray authorization = request.header("authorization");
                withDefault += authorization == "Bearer " + kDefaultKey.toUtf8() ? 1 : 0;
                withChannel += authorization == "Bearer " + kChannelKey.toUtf8() ? 1 : 0;
            }
            report(QStringLiteral("requests with the default key: %1, with the channel key: %2")
                       .arg(withDefault)
                       .arg(withChannel));
            session.providers.keychain()->removeKey(channel.id);
            session.store.setAPIKey(QString());
            session.settleKeys();
            return;
        }

        const ChildRun run = runChild(QStringLiteral("keysStayInTheKeychain"), folder, true);
        QVERIFY2(run.ok, run.out + run.err);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.contains(QStringLiteral("requests with the default key: 3, with the channel key: 3")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("masked default: sk-d••••4f60")), qPrintable(out));
        QVERIFY2(out.count(QStringLiteral("error text: ")) >= 3, qPrintable(out));
        QVERIFY2(leakIn(run.out).isEmpty(),
                 qPrintable(QStringLiteral("standard output holds ") + leakIn(run.out)));
        QVERIFY2(leakIn(run.err).isEmpty(),
                 qPrintable(QStringLiteral("standard error holds ") + leakIn(run.err)));
        checkFolder(folder);
    }

    // With no Secret Service at all the app still starts and works: the key
    // shows as "未配置", a send asks for a key, a conversation can still be
    // kept, and a key typed in is written nowhere.
    void withoutSecretServiceTheAppWorksAndKeepsNoKey()
    {
        QTemporaryDir root;
        const QString folder
            = inChild() ? qEnvironmentVariable(kChildFolder) : root.filePath(QStringLiteral("Korva"));
        if (inChild()) {
            ScriptedSession session(systemKeychain(), folder);
            report(QStringLiteral("available: ")
                   + (session.store.keychainAvailability().available ? QStringLiteral("yes")
                                                                     : QStringLiteral("no")));
            report(QStringLiteral("masked at start: ") + session.model.apiKeyMasked());
            session.model.setAPIKey(kDefaultKey);
            session.providers.keychain()->setKey(kChannelKey, *session.providers.currentID());
            session.settleKeys();
            report(QStringLiteral("not saved: ") + session.model.keyWriteProblem());
            report(QStringLiteral("masked after typing: ") + session.model.apiKeyMasked());
            report(QStringLiteral("sent: ")
                   + (session.model.send(QStringLiteral("你好")) ? QStringLiteral("yes")
                                                                 : QStringLiteral("no")));
            session.model.saveAsSession(QStringLiteral("写一句"), QStringLiteral("好的"));
            session.model.saveSettings();
            report(QStringLiteral("conversations on disk: %1").arg(session.store.loadSessions().size()));
            return;
        }

        const ChildRun run
            = runChild(QStringLiteral("withoutSecretServiceTheAppWorksAndKeepsNoKey"), folder, false);
        QVERIFY2(run.ok, run.out + run.err);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("available: no")), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("masked at start: 未配置")));
        QVERIFY(lines.contains(QStringLiteral("masked after typing: 未配置")));
        QVERIFY(lines.contains(
            QStringLiteral("not saved: Key 没有保存：找不到系统 Keychain 服务（Secret Service）")));
        QVERIFY(lines.contains(QStringLiteral("sent: no")));
        QVERIFY(lines.contains(QStringLiteral("conversations on disk: 1"))
                || lines.contains(QStringLiteral("conversations on disk: 2")));
        QVERIFY(leakIn(run.out).isEmpty());
        QVERIFY(leakIn(run.err).isEmpty());
        checkFolder(folder);
    }
};

KORVA_TEST_MAIN(SecretsTest)
#include "tst_secrets_keychain.moc"
