#include "TestMain.h"

#include "FileSizeLimit.h"
#include "ProviderStore.h"

#include "platform/InMemoryKeychain.h"
#include "platform/UuidText.h"
#include "records/Store.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(std::optional<QString>)

using namespace korva;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Waits until the store's keychain jobs have ended.
bool settled(ProviderStore &store)
{
    return QTest::qWaitFor([&store] { return store.keychain()->isKnown(); }, 5000);
}

QAbstractItemModelTester testerOf(ProviderStore &store)
{
    return QAbstractItemModelTester(store.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

Provider channel(const QString &name)
{
    return Provider(QUuid::createUuid(), name, QStringLiteral("https://example.test/v1"),
                    ProviderKind::openaiCompatible, QStringLiteral("m-") + name, true);
}

} // namespace

class ProviderStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<platform::InMemoryKeychain> m_keychain;

    QString filePath() const { return QDir(m_dir.path()).filePath(QStringLiteral("providers.json")); }
    std::unique_ptr<ProviderStore> openStore()
    {
        return std::make_unique<ProviderStore>(m_keychain, m_dir.path());
    }
    void writeSnapshot(const ProviderSnapshot &snapshot)
    {
        putFile(filePath(), providerSnapshotToJson(snapshot));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_keychain = std::make_shared<platform::InMemoryKeychain>();
    }

    void firstStartWritesTheDefaultChannel()
    {
        const auto store = openStore();
        QCOMPARE(store->providers().size(), 1);
        const Provider only = store->providers().first();
        QCOMPARE(only.name, QStringLiteral("DeepSeek 官方"));
        QCOMPARE(only.model, QStringLiteral("deepseek-chat"));
        QCOMPARE(only.kind, ProviderKind::deepSeek);
        QVERIFY(only.enabled);
        QCOMPARE(store->current(), only);
        QCOMPARE(store->currentID(), only.id);

        // The file holds exactly what a second store reads back.
        store->waitForSaves();
        const QByteArray written = contentOf(filePath());
        QVERIFY(written.contains("\"currentID\""));
        const auto reopened = openStore();
        QCOMPARE(reopened->providers(), store->providers());
        QCOMPARE(reopened->currentID(), store->currentID());
    }

    void unusableFilesFallBackToTheDefaultChannel_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("empty list") << QByteArray(R"({"providers": []})") << false;
        QTest::newRow("not JSON") << QByteArray("{providers: oops") << true;
        QTest::newRow("no providers key") << QByteArray(R"({"currentID": null})") << true;
        QTest::newRow("bad kind") << QByteArray(
            R"({"providers":[{"baseURL":"","enabled":true,"id":"6F1C2A51-0E61-4E32-9B69-2E0C2C6B1A11","kind":"other","model":"m","name":"n"}]})")
                                  << true;
    }

    void unusableFilesFallBackToTheDefaultChannel()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptAside);
        putFile(filePath(), content);
        const auto store = openStore();
        QCOMPARE(store->providers().size(), 1);
        QCOMPARE(store->providers().first().name, QStringLiteral("DeepSeek 官方"));
        QCOMPARE(store->currentID(), store->providers().first().id);
        // The broken file is replaced at once; a damaged one is kept beside it.
        store->waitForSaves();
        QCOMPARE(providerSnapshotFromJson(contentOf(filePath())).providers, store->providers());
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("providers.json.damaged-*")});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
    }

    void currentIdFallBacks()
    {
        const Provider a = channel(QStringLiteral("a"));
        const Provider b = channel(QStringLiteral("b"));

        writeSnapshot({std::nullopt, {a, b}});
        QCOMPARE(openStore()->currentID(), a.id);

        writeSnapshot({b.id, {a, b}});
        QCOMPARE(openStore()->current(), b);

        // An id that names no channel is kept as it is; current() falls back.
        const QUuid stray = QUuid::createUuid();
        writeSnapshot({stray, {a, b}});
        const QByteArray before = contentOf(filePath());
        const auto store = openStore();
        QCOMPARE(store->currentID(), stray);
        QCOMPARE(store->current(), a);
        QCOMPARE(contentOf(filePath()), before); // loading writes nothing
    }

    void addTrimsAndFillsDefaults()
    {
        const auto store = openStore();
        const auto tester = testerOf(*store);
        const QUuid current = *store->currentID();
        const Provider added = store->add(QStringLiteral("  \n"), QStringLiteral("  https://x.test \n"),
                                          QStringLiteral("   "), ProviderKind::openaiCompatible);
        QCOMPARE(added.name, QStringLiteral("新通道"));
        QCOMPARE(added.model, QStringLiteral("deepseek-chat"));
        QCOMPARE(added.baseURL, QStringLiteral("https://x.test"));
        QCOMPARE(added.kind, ProviderKind::openaiCompatible);
        QCOMPARE(store->currentID(), current);
        QCOMPARE(store->providers().last(), added);
        QCOMPARE(openStore()->providers(), store->providers());

        // The screens' form: kinds as raw values, ids as text.
        const QString idText = store->add(QStringLiteral(" 硅基流动 "), QString(), QStringLiteral("qwen"),
                                          QStringLiteral("openaiCompatible"));
        const auto made = store->provider(*platform::parseUuidText(idText));
        QVERIFY(made);
        QCOMPARE(made->name, QStringLiteral("硅基流动"));
        QCOMPARE(made->baseURL, QString());
        QCOMPARE(store->model()->rowCount(), 3);
    }

    void removeKeepsOneChannelAndACurrentOne()
    {
        const auto store = openStore();
        const QUuid first = store->providers().first().id;
        store->remove(first);
        QCOMPARE(store->providers().size(), 1); // the last channel stays

        const auto tester = testerOf(*store);
        const Provider second = store->add(QStringLiteral("b"), QString(), QString(), ProviderKind::deepSeek);
        store->keychain()->setKey(QStringLiteral("sk-first"), first);
        store->keychain()->setKey(QStringLiteral("sk-second"), second.id);
        QVERIFY(settled(*store));
        store->remove(first);
        QCOMPARE(store->providers(), QList<Provider>{second});
        QCOMPARE(store->currentID(), second.id);
        QVERIFY(settled(*store));
        QVERIFY(!store->keychain()->key(first));
        QVERIFY(!m_keychain->item(ProviderKeychain::account(first)));
        QCOMPARE(store->keychain()->key(second.id), QStringLiteral("sk-second"));
        QCOMPARE(openStore()->currentID(), second.id);
    }

    void unknownIdsChangeNothing()
    {
        const auto store = openStore();
        store->waitForSaves();
        const QByteArray before = contentOf(filePath());
        QSignalSpy changes(store.get(), &ProviderStore::changed);
        const QUuid stranger = QUuid::createUuid();
        store->select(stranger);
        Provider edited = channel(QStringLiteral("x"));
        store->update(edited);
        store->select(QStringLiteral("not a uuid"));
        QCOMPARE(store->providers().size(), 1);
        QCOMPARE(changes.count(), 0);
        store->waitForSaves();
        QCOMPARE(contentOf(filePath()), before);

        // A known id is updated exactly as given.
        edited.id = store->providers().first().id;
        edited.name = QStringLiteral("  spaced  ");
        store->update(edited);
        QCOMPARE(openStore()->providers().first(), edited);
    }

    void selectMovesTheCurrentMarker()
    {
        const auto store = openStore();
        const auto tester = testerOf(*store);
        const Provider b = store->add(QStringLiteral("b"), QString(), QString(), ProviderKind::deepSeek);
        QAbstractItemModel *rows = store->model();
        const int isCurrent = rows->roleNames().key("isCurrent");
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        store->select(b.id);
        QCOMPARE(store->current(), b);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(rows->index(0, 0).data(isCurrent).toBool(), false);
        QCOMPARE(rows->index(1, 0).data(isCurrent).toBool(), true);
        QCOMPARE(openStore()->currentID(), b.id);
    }

    void failedWritesKeepTheChangeInMemoryOnly()
    {
        const auto store = openStore();
        store->waitForSaves();
        const QByteArray before = contentOf(filePath());
        {
            FileSizeLimit limit(16);
            store->add(QStringLiteral("b"), QString(), QString(), ProviderKind::deepSeek);
            store->waitForSaves();
        }
        QCOMPARE(store->providers().size(), 2);
        QCOMPARE(contentOf(filePath()), before);
    }

    void settingsApplyingCurrentChangesOnlyTheProvider()
    {
        const auto store = openStore();
        AppSettings settings = AppSettings::makeDefault();
        settings.temperature = 1.2;
        settings.maxTokens = 512;
        settings.defaultMode = WritingMode::deep;
        settings.speakEnabled = true;
        AppSettings expected = settings;
        expected.provider = *store->current();
        QCOMPARE(store->settingsApplyingCurrent(settings), expected);
    }

    void keysAreStoredTrimmedPerChannel()
    {
        const auto store = openStore();
        ProviderKeychain *keys = store->keychain();
        const QUuid id = store->providers().first().id;
        QCOMPARE(ProviderKeychain::account(id), QStringLiteral("provider-key-") + platform::uuidText(id));

        QSignalSpy written(keys, &ProviderKeychain::keyWritten);
        keys->setKey(QStringLiteral("  sk-abc \n"), id);
        QVERIFY(!keys->isKnown()); // nothing waits for the keychain
        QVERIFY(settled(*store));
        QCOMPARE(m_keychain->item(ProviderKeychain::account(id)), QStringLiteral("sk-abc"));
        QVERIFY(keys->hasKey(id));
        QVERIFY(keys->hasKey(platform::uuidText(id)));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first(), (QVariantList{platform::uuidText(id), true}));

        keys->setKey(QStringLiteral("   "), id);
        QVERIFY(settled(*store));
        QVERIFY(!m_keychain->item(ProviderKeychain::account(id)));
        QVERIFY(!keys->hasKey(id));
    }

    // A change that the keyring refuses or the person cancels keeps the key
    // there was and says why.
    void keyChangesThatDoNotHappenSaySo_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("problem");
        QTest::newRow("cancelled") << int(platform::KeychainOutcome::Result::cancelled)
                                   << QStringLiteral("钥匙环的解锁被取消了");
        QTest::newRow("failed") << int(platform::KeychainOutcome::Result::failed)
                                << QStringLiteral("系统 Keychain 拒绝了访问");
    }

    void keyChangesThatDoNotHappenSaySo()
    {
        QFETCH(int, result);
        QFETCH(QString, problem);
        const auto store = openStore();
        ProviderKeychain *keys = store->keychain();
        const QUuid id = store->providers().first().id;
        const QString idText = platform::uuidText(id);
        keys->setKey(QStringLiteral("sk-kept-00001111"), id);
        QVERIFY(settled(*store));

        QSignalSpy written(keys, &ProviderKeychain::keyWritten);
        m_keychain->refuseNextJob(platform::KeychainOutcome::Result(result), problem);
        keys->setKey(QStringLiteral("sk-lost-22223333"), id);
        QVERIFY(settled(*store));
        QCOMPARE(written.first(), (QVariantList{idText, false}));
        QCOMPARE(keys->writeProblem(idText), QStringLiteral("Key 没有保存：") + problem);
        QCOMPARE(keys->key(id), QStringLiteral("sk-kept-00001111"));
        QCOMPARE(m_keychain->item(ProviderKeychain::account(id)), QStringLiteral("sk-kept-00001111"));

        keys->removeKey(id);
        QVERIFY(settled(*store));
        QCOMPARE(keys->writeProblem(idText), QString());
        QVERIFY(!keys->hasKey(id));
    }

    // The keys are read with the file, without waiting for them, and again
    // on reload; an unreachable keychain gives none.
    void keysAreReadWithTheFile()
    {
        const Provider a = channel(QStringLiteral("a"));
        const Provider b = channel(QStringLiteral("b"));
        writeSnapshot({a.id, {a, b}});
        m_keychain->setItem(ProviderKeychain::account(b.id), QStringLiteral("sk-bbbb-0000"));
        m_keychain->holdJobs();
        const auto store = openStore();
        QVERIFY(!store->keychain()->isKnown());
        QVERIFY(!store->keychain()->key(b.id));
        m_keychain->releaseJobs();
        QVERIFY(settled(*store));
        QCOMPARE(store->keychain()->key(b.id), QStringLiteral("sk-bbbb-0000"));
        QVERIFY(!store->keychain()->key(a.id));

        m_keychain->setItem(ProviderKeychain::account(a.id), QStringLiteral("sk-aaaa-0000"));
        store->reload();
        QVERIFY(settled(*store));
        QCOMPARE(store->keychain()->maskedKey(platform::uuidText(a.id)), QStringLiteral("sk-a••••0000"));

        m_keychain->setUnavailable(QStringLiteral("locked"));
        const auto unreachable = openStore();
        QVERIFY(settled(*unreachable));
        QVERIFY(!unreachable->keychain()->key(b.id));
        QCOMPARE(unreachable->keychain()->maskedKey(platform::uuidText(b.id)), QStringLiteral("未配置"));
    }

    void masking_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QString>("masked");
        QTest::newRow("none") << std::optional<QString>() << QStringLiteral("未配置");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("未配置");
        QTest::newRow("eight") << std::optional<QString>(QStringLiteral("12345678"))
                               << QStringLiteral("••••••••");
        QTest::newRow("nine") << std::optional<QString>(QStringLiteral("123456789"))
                              << QStringLiteral("1234••••6789");
        QTest::newRow("long") << std::optional<QString>(QStringLiteral("sk-0123456789abcdefghijklmnopqrstu"))
                              << QStringLiteral("sk-0••••rstu");
    }

    void masking()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(QString, masked);
        QCOMPARE(ProviderKeychain::masked(key), masked);
    }

    void adoptLegacyKey()
    {
        const auto store = openStore();
        const QUuid id = store->providers().first().id;
        QVERIFY(!store->hasLegacyKey()); // no store of the default key yet
        QVERIFY(!store->adoptLegacyKey(id));

        m_keychain->setItem(Store::apiKeyAccount(), QString());
        Store local(m_keychain, m_dir.path());
        store->setDefaultKeyStore(&local);
        QTRY_VERIFY(local.isAPIKeyKnown());
        QVERIFY(!store->hasLegacyKey());
        QVERIFY(!store->adoptLegacyKey(id));
        QVERIFY(settled(*store));
        QVERIFY(!store->keychain()->key(id));

        local.setAPIKey(QStringLiteral("sk-default-key"));
        QTRY_VERIFY(local.isAPIKeyKnown());
        QVERIFY(store->hasLegacyKey());
        QVERIFY(store->adoptLegacyKey(platform::uuidText(id)));
        QVERIFY(settled(*store));
        QCOMPARE(store->keychain()->key(id), QStringLiteral("sk-default-key"));
        QCOMPARE(local.apiKey(), QStringLiteral("sk-default-key")); // stays where it was
    }
};

KORVA_TEST_MAIN(ProviderStoreTest)
#include "tst_provider_store.moc"
